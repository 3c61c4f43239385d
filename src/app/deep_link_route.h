#pragma once
// Reads a route's address: which page a deep link opens.

#include "widgets/nav/route.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace torvan::app {

// The path's segments, each percent-decoded, empty ones dropped.
QStringList pathSegments(const QUrl& uri);

// The number formed by the digits 0-9 at the start of `segment`; none when it
// does not start with a digit or does not fit a 64-bit signed integer.
std::optional<qint64> leadingId(const QString& segment);

nav::Route resolveDeepLink(const QUrl& uri);

}  // namespace torvan::app
