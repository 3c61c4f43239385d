/*
 * Redirects the downloads folder and the URL opener for as long as one rig lives, so a test can
 * press download and link buttons without touching the user's files or browser. A test builds the
 * rig, scripts its answers, hands a page to show() and then reads the outcome. The readers go
 * through the navigator's current page, so they follow a page change but need show() to have run
 * first.
 */
#pragma once
// A page of the normative family in a navigator over the fake service, with
// what its tests read: the message on show, an open dialog by name, buttons
// of a dialog by text.

#include "core/app_controller_fixture.h"
#include "core/document_downloads.h"
#include "core/external_links.h"
#include "support/widget_helpers.h"
#include "widgets/kit/alert_dialog.h"
#include "widgets/kit/button.h"
#include "widgets/kit/message_bar.h"
#include "widgets/nav/navigator.h"

#include <QDir>
#include <QTemporaryDir>

namespace torvan::test {

struct NormativePageRig {
    explicit NormativePageRig(bool signedIn = true) {
        if (signedIn) rig.signIn(userRecord(7));
        DocumentDownloads::setDownloadsFolder(downloads.filePath(QStringLiteral("Downloads")));
        previousOpener = setExternalUrlOpener([this](const QUrl& url) {
            opened << url;
            return true;
        });
        // Signing in may have sent requests; dropping them lets a test count from zero.
        rig.service.clearRequests();
    }
    ~NormativePageRig() {
        setExternalUrlOpener(previousOpener);
        DocumentDownloads::setDownloadsFolder(std::nullopt);
    }
    // The installed opener points at this object and the destructor restores static settings, so a
    // copy would restore them twice.
    NormativePageRig(const NormativePageRig&) = delete;
    NormativePageRig& operator=(const NormativePageRig&) = delete;

    // Returns the page in its own type, so a test can create it, show it and keep the pointer in
    // one statement.
    template <class Page>
    Page* show(Page* page, int height = 1000) {
        navigator.setRoot(page);
        navigator.resize(720, height);
        navigator.show();
        return page;
    }

    QString shownMessage() const {
        auto* host = kit::MessageBarHost::of(navigator.currentPage());
        return host && host->currentBar() ? host->currentBar()->text() : QString();
    }
    kit::AlertDialog* dialog(const QString& name) const {
        for (kit::AlertDialog* open : kit::AlertDialog::openDialogs(navigator.currentPage())) {
            if (open->objectName() == name) return open;
        }
        return nullptr;
    }
    // The last open dialog (a confirmation has no name).
    kit::AlertDialog* lastDialog() const {
        const QList<kit::AlertDialog*> open = kit::AlertDialog::openDialogs(navigator.currentPage());
        return open.isEmpty() ? nullptr : open.last();
    }
    // Compares the full text and takes the first match at any depth. The dialog must not be null,
    // while the result is null when no button fits.
    static kit::Button* button(QWidget* dialog, const QString& text) {
        for (kit::Button* button : dialog->findChildren<kit::Button*>()) {
            if (button->text() == text) return button;
        }
        return nullptr;
    }
    QStringList files() const {
        return QDir(downloads.filePath(QStringLiteral("Downloads"))).entryList(QDir::Files | QDir::Hidden);
    }

    // The navigator is declared last and so destroyed first, while the controller behind its page
    // still exists.
    ControllerRig rig;
    QTemporaryDir downloads;
    QList<QUrl> opened;
    ExternalUrlOpener previousOpener;
    Navigator navigator;
};

}  // namespace torvan::test
