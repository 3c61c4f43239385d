#pragma once
// The specialist passport's fixed vocabulary and the rules behind its
// settings: label tables, the form's choices, a text field read as a list,
// the body the settings are saved with, and the public link.

#include "core/json.h"
#include "widgets/common/choice.h"

#include <QList>
#include <QRgb>
#include <QString>
#include <QStringList>

namespace torvan::specialist_passport {

// The availability line of the identity panel: label, icon and colour.
struct AvailabilityLook {
    QString label;
    QString icon;
    QRgb color;
};
AvailabilityLook availabilityLook(const QString& code);
QString availabilityLabel(const QString& code);
// `method` is the document's "verification_method"; null or missing reads as "manual".
QString verificationMethodLabel(const Json& method);
QString workFormatLabel(const QString& code);

QList<common::Choice> availabilityChoices();
QList<common::Choice> visibilityChoices();
// The work formats in the form's order.
QList<common::Choice> workFormatChoices();

// A text field's list: pieces between commas, trimmed, empty ones dropped,
// repeats dropped keeping the first (compared exactly), in order.
QStringList values(const QString& text);

// What the owner's form holds.
struct PassportSettings {
    QString availability = QStringLiteral("available");
    QString visibility = QStringLiteral("public");
    QStringList workFormats;  // in the order they were set
    QString industries;
    QString regions;
    QString languages;
    bool travelReady = false;
    bool remoteReady = true;
    bool acceptsExpertRequests = true;
    bool showDocumentNumbers = false;
};
// The settings of a loaded passport (trust's "passport").
PassportSettings settingsOf(const Json& passport);
// The PATCH body, keys in the service's order; "public_id" is never sent.
Json settingsBody(const PassportSettings& settings);

// The passport's web address in its encoded form; empty when the site
// refuses to make one.
QString publicUrl(const QString& publicId);

// The parts of the answer of GET /specialist-passports/{id}.
Json trustOf(const Json& answer);
Json passportOf(const Json& answer);
Json userOf(const Json& answer);

}  // namespace torvan::specialist_passport
