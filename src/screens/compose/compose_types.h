#pragma once
// The five publication types the composer offers, in the order of its type
// choice, with what each one asks for.

#include <QList>
#include <QString>

namespace torvan::compose {

struct ComposeType {
    QString key;  // sent as "type"
    QString label;
    bool hasCategory = false;
    bool hasPrice = false;
    QString titleLabel;
    QString bodyLabel;
    int galleryLimit = 10;
};

const QList<ComposeType>& composeTypes();
// The row of `key`; a type the composer does not know reads like a listing
// without a price (so an odd record can still be edited).
const ComposeType& composeType(const QString& key);
bool isComposeType(const QString& key);

// Photos a publication may carry at most when they come from the camera.
inline constexpr int kCameraLimit = 10;

}  // namespace torvan::compose
