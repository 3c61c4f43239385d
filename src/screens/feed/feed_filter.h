#pragma once
// The feed's local filters: a publication type and a period, applied to the
// publications already loaded and never sent to the service.

#include "core/json.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace torvan::feed {

struct FeedChoice {
    QString key;
    QString label;
    int days = 0;  // period window in days; 0 for no window
};

// Type chips in their order; "resume" and "news" have none and pass only under "all".
const QList<FeedChoice>& feedTypes();
// Periods in the order of the drop-down.
const QList<FeedChoice>& feedPeriods();

// A publication's date: "published_at", or "created_at" when that is missing or
// null, read as ISO 8601 (no zone means local time). Invalid when missing or unreadable.
QDateTime publicationDate(const Json& publication);

// The type is "all" or equals the record's "type"; and the period is "all" (or
// unknown) or the date lies strictly after `now` minus the window.
bool passesFeedFilter(const Json& publication, const QString& type, const QString& period, const QDateTime& now);

}  // namespace torvan::feed
