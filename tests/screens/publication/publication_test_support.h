#pragma once
// Shared pieces of the publication page's widget tests: a controller over the
// fake service, records of each type, small PNG pictures served by the
// service, and a recorder of the addresses handed to the system.

#include "core/external_links.h"
#include "screens/profile/profile_test_support.h"
#include "screens/publication/publication_detail_screen.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>

namespace torvan::test {

// A PNG of `size` in one colour with a darker diagonal band.
inline QByteArray pngBytes(QColor color, QSize size = {96, 72}) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QPainter painter(&image);
    painter.setPen(QPen(color.darker(160), size.height() / 4));
    painter.drawLine(0, size.height(), size.width(), 0);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Serves a PNG at "/media/<name>.png" and returns its address.
inline QString servePicture(ControllerRig& rig, const QString& name, QColor color) {
    const QString path = QStringLiteral("/media/") + name + QStringLiteral(".png");
    rig.service.on("GET", path, FakeAnswer::text(pngBytes(color), "image/png"));
    return rig.service.origin().toString() + path;
}

// Writes a PNG file into the rig's folder and returns its path.
inline QString photoFile(ControllerRig& rig, const QString& name, QColor color) {
    const QString path = rig.dir.filePath(name + QStringLiteral(".png"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write a photo");
    file.write(pngBytes(color, {64, 64}));
    return path;
}

inline Json vacancyRecord() {
    return Json{{"id", 40},
                {"type", "vacancy"},
                {"title", "Сварщик НАКС на монтаж трубопроводов"},
                {"body", "Вахта 30/30, монтаж технологических трубопроводов на объекте заказчика."},
                {"city", "Сургут"},
                {"price", 180000},
                {"contact_phone", "+7 (3462) 55-12-40, доб. 12"},
                {"author", Json{{"id", 77}, {"display_name", "Отдел кадров"}, {"is_official", true}}},
                {"company", Json{{"id", 12}, {"name", "  СеверМонтаж  "}}},
                {"published_at", "2026-12-10T08:00:00Z"},
                {"url", "https://torvan.example/jobs/vacancy/40"},
                {"attributes", Json{{"grade", "5 разряд"},
                                    {"welding_methods", Json::array({"РД", "РАД"})},
                                    {"schedule", "Вахта 30/30"},
                                    {"salary_min", 150000},
                                    {"deadline", "2026-12-31"},
                                    {"employment", nullptr}}}};
}

inline Json questionRecord() {
    return Json{{"id", 5},
                {"type", "question"},
                {"title", "Чем варить нержавейку 3 мм?"},
                {"body", "Нужен совет по режимам для AISI 304 в нижнем положении."},
                {"city", "Томск"},
                {"author", Json{{"id", 8}, {"display_name", "иван"}}},
                {"created_at", "2026-12-12T08:00:00Z"}};
}

inline Json answerRecord(qint64 id, const char* body, const char* created, Json media = Json::array()) {
    return Json{{"id", id},
                {"body", body},
                {"created_at", created},
                {"author", Json{{"display_name", "Мастер участка"}, {"is_official", id % 2 == 1}}},
                {"media", std::move(media)}};
}

// Records the addresses the page hands to the system instead of opening them.
struct OpenedUrls {
    OpenedUrls() {
        previous = setExternalUrlOpener([this](const QUrl& url) {
            urls << url;
            return true;
        });
    }
    ~OpenedUrls() { setExternalUrlOpener(previous); }
    QList<QUrl> urls;
    ExternalUrlOpener previous;
};

}  // namespace torvan::test
