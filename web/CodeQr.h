#pragma once
// A QR code's modules, drawn with libqrencode.

#include <QByteArray>
#include <optional>
#include <vector>

namespace korvalen {

/// A square of `cote` × `cote` modules, row by row; true where dark.
struct ImageQr {
    int cote = 0;
    std::vector<bool> points;
    bool noir(int x, int y) const { return points[static_cast<std::size_t>(y * cote + x)]; }
};

/// `texte` as a QR code (error correction M); nothing when it does not fit.
std::optional<ImageQr> coderQr(const QByteArray& texte);

}  // namespace korvalen
