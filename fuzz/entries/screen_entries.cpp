// One answer body loaded and shown by a screen under the offscreen platform.

#include "canned_network.h"
#include "family_pages.h"
#include "fuzz_entries.h"
#include "rig.h"

#include "core/answer_decoding.h"
#include "screens/feed/feed_screen.h"
#include "screens/news/news_screen.h"
#include "screens/profile/profile_screen.h"
#include "screens/publication/publication_detail_screen.h"
#include "screens/publication/publication_discussion.h"
#include "screens/questions/questions_screen.h"
#include "widgets/nav/navigator.h"

#include <QApplication>
#include <QPixmap>
#include <QPointer>

#include <memory>

namespace torvan::fuzz {
namespace {

// The first families, then every page of familyPages().
constexpr int kFirstScreens = 5;

// The answer's record, {} when the body is not a JSON object.
Json recordOf(const CannedAnswer& answer) {
    // The body is decoded as JSON whatever Content-Type the input chose, so the detail page still
    // gets a record to start from.
    try {
        return decodeJsonAnswer(answer.body, "application/json");
    } catch (const std::exception&) {
        return Json::object();
    }
}

// Lets the screen build its rows (over several turns) and paints it once.
void showAndPaint(QWidget& window) {
    for (int i = 0; i < 40; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
    (void)window.grab();
    settle();
}

}  // namespace

int screenCount() { return kFirstScreens + int(familyPages().size()); }

bool renderAnswer(const uint8_t* data, size_t size) {
    if (size == 0) return true;
    // With 10 family pages there are 15 screens: byte 17 gives 17 % 15 = 2, the profile, and byte
    // 7 gives familyPages().at(2).
    const int screen = data[0] % screenCount();
    const FamilyPage* family = screen >= kFirstScreens ? &familyPages().at(screen - kFirstScreens) : nullptr;
    const CannedAnswer answer = answerFromInput(data + 1, size - 1);
    Rig rig;
    bool ended = true;
    // These screens start with a signed-in user; the profile case below logs in itself, with the
    // input as the login answer.
    if (screen == 1 || screen == 4 || family) ended = rig.signIn();
    // This has to follow signIn(), which clears the canned network when its login ends.
    CannedNetwork::setDefault(answer);

    {
        // The inner block destroys the navigator and its pages while the controller still exists,
        // and before the last settle() runs their deferred deletes.
        Navigator navigator;
        navigator.resize(480, 800);
        navigator.setRoot(new QWidget);
        navigator.show();
        // Turns null if the page is deleted while its answers are handled, so open() below is
        // skipped then.
        QPointer<QWidget> page;
        if (family) {
            page = family->make(*rig.controller);
            navigator.push(page);
        }
        switch (screen) {
        case 0:
            navigator.push(new feed::FeedScreen(*rig.controller));
            // Skipped after a failed sign-in, so one hang does not cost a second full timeout.
            if (ended) ended = runToEnd(rig.controller->initialize(), kTaskLimitMs);
            break;
        case 1: {
            auto* page = new publication::PublicationDetailScreen(*rig.controller, recordOf(answer));
            navigator.push(page);
            break;
        }
        case 2:
            navigator.push(new profile::ProfileScreen(*rig.controller));
            if (ended) {
                ended = runToEnd(rig.controller->login(QStringLiteral("a@b.ru"), QStringLiteral("pw")),
                                 kTaskLimitMs);
            }
            break;
        case 3:
            navigator.push(new news::NewsScreen(*rig.controller, QString()));
            break;
        case 4:
            navigator.push(new questions::QuestionsScreen(*rig.controller));
            if (ended) ended = runToEnd(rig.controller->loadPublicationDirectories(), kTaskLimitMs);
            break;
        default: break;
        }
        rig.controller->flushNotifications();
        showAndPaint(navigator);
        // finish() stands on the left so that it runs even when ended is already false. The second
        // paint then shows what the last replies brought.
        ended = rig.finish() && ended;
        rig.controller->flushNotifications();
        showAndPaint(navigator);
        if (family && family->open && page) {
            family->open(page);
            // Opening may start further requests, so the wait, flush and paint are repeated.
            ended = rig.finish() && ended;
            rig.controller->flushNotifications();
            showAndPaint(navigator);
        }
    }
    settle();
    return ended;
}

}  // namespace torvan::fuzz
