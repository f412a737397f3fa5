#include "web/CodeQr.h"

#include <qrencode.h>

#include <memory>

namespace korvalen {

std::optional<ImageQr> coderQr(const QByteArray& texte) {
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> qr(
        QRcode_encodeString8bit(texte.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!qr) return std::nullopt;
    ImageQr image;
    image.cote = qr->width;
    image.points.resize(static_cast<std::size_t>(qr->width * qr->width));
    // The lowest bit of each byte is the module's colour; the others are libqrencode's own marks.
    for (std::size_t i = 0; i < image.points.size(); ++i) image.points[i] = (qr->data[i] & 1) != 0;
    return image;
}

}  // namespace korvalen
