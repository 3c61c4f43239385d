#pragma once
// The pages of the screen families that load what they show, each with the
// service's answers that fill its rows with one text. The screens fuzzer opens
// these pages; a test and a benchmark give them a megabyte text.

#include "core/json.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <string>

class QWidget;

namespace torvan {
class AppController;
}

namespace torvan::fuzz {

struct ServedAnswer {
    QByteArray method;
    QString target;  // path with query, as the service sees it
    Json body;
};

struct FamilyPage {
    QString name;
    // Makes the page (not yet shown) and starts what it loads by itself.
    std::function<QWidget*(AppController&)> make;
    // After the page's own loads: what a user does to see the rows (may be empty).
    std::function<void(QWidget*)> open;
    // The answers that put the text into the page's rows.
    std::function<QList<ServedAnswer>(const std::string& text)> answers;
};

// Every family, signed in as an administrator.
const QList<FamilyPage>& familyPages();

// A text of 1,000,000 characters that starts with megabyteHead().
QString megabyteHead();
std::string megabyteText();
// Labels under `root` that show the megabyte text (from its start).
int labelsShowingMegabyteText(QWidget* root);

}  // namespace torvan::fuzz
