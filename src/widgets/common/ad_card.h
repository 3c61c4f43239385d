#pragma once
// One advertisement: booked (an element of the service's advertising answer) or
// the house advertisement. The whole card is one tap target: a tap reports a
// click and opens the advertisement's target outside the client.
//
// An impression is reported once per tracking token after the card has been
// on screen for 700 ms without a break: the timer runs only while some part of
// the card lies inside its window's visible area (scrolled into a list's
// viewport, on the shown tab), and starts over when the card comes back.

#include "core/json.h"
#include "widgets/kit/card.h"

#include <QPointer>

#include <chrono>

class QLabel;
class QTimer;

namespace torvan {

class AppController;

namespace common {
class ClampedText;
class AdPicture;
}
namespace kit {
class IconView;
}

class AdvertisingCard : public kit::Card {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kImpressionDelay{700};
    static constexpr QRgb kHouseBackground = 0xFFFBFCFD;
    static constexpr QRgb kHouseBorder = 0xFF9DA7AE;
    static constexpr QRgb kHouseStrip = 0xFF252C31;
    static constexpr QRgb kHouseIcon = 0xFFF0783E;
    static constexpr QRgb kLabelTag = 0xFFEEF1F3;

    AdvertisingCard(AppController& controller, Json ad, QWidget* parent = nullptr);

    // Shows `ad`; the same record again changes nothing. Another tracking token
    // starts the impression rule over.
    void setAd(const Json& ad);
    const Json& ad() const { return _ad; }
    bool isHouse() const;

    // The impression delay of cards created from now on (tests shorten it).
    static void setDefaultImpressionDelay(std::chrono::milliseconds delay);
    void setImpressionDelay(std::chrono::milliseconds delay);
    bool impressionPending() const;
    // Tracking token of the last impression this card reported.
    QString trackedToken() const { return _trackedToken; }
    // Some part of the card lies in the visible area of a shown window.
    bool isOnScreen() const;

    // "" stays ""; http and https addresses as they are; anything else behind
    // the web site's address, with "/" between unless the text starts with one.
    static QString absoluteAdUrl(const QString& address);
    // "Торгсвар · ИНН 7701 · ERID abc": the non-empty parts of the marking.
    static QString markingLine(const Json& ad);

    QString labelText() const;
    QString markingText() const;
    QString titleText() const;
    QString descriptionText() const;
    QString callToActionText() const;
    common::AdPicture* picture() const { return _picture; }
    QWidget* houseStrip() const { return _strip; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _apply();
    void _colorMarking();
    void _scheduleImpression();
    void _updateTimer();
    void _reportImpression();
    void _open();
    void _watchAncestors();

    AppController& _controller;
    Json _ad;
    QString _trackedToken;
    QTimer* _impressionTimer = nullptr;
    QList<QPointer<QWidget>> _ancestors;

    common::AdPicture* _picture = nullptr;
    QWidget* _strip = nullptr;
    QLabel* _label = nullptr;
    QLabel* _marking = nullptr;
    common::ClampedText* _title = nullptr;
    common::ClampedText* _description = nullptr;
    QLabel* _cta = nullptr;
    kit::IconView* _ctaIcon = nullptr;
};

}  // namespace torvan
