#pragma once
// The page's files, embedded in the program, and its two pages in the phone's language.

#include <QByteArray>
#include <QString>
#include <optional>

namespace korvalen {

class Traductions;

/// A static file of the page: its bytes and its type.
struct FichierPage {
    QByteArray contenu;
    QByteArray type;
};

/// The script or the style at `chemin` ("/page.js", "/page.css"); nothing for any other path.
std::optional<FichierPage> fichierPage(const QString& chemin);
/// The remote control page, its texts through `anglais` (French when null), `langue` its code.
QByteArray pageTelecommande(const Traductions* anglais, const QString& langue);
/// The pairing form; `erreur` says the last try failed, `pause` that wrong codes paused the pairing.
QByteArray pageAppairage(const Traductions* anglais, const QString& langue, bool erreur, bool pause);

}  // namespace korvalen
