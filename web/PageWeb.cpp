/*
 * Builds the phone's pages from files embedded as Qt resources under ":/web/", filling their
 * {{key}} placeholders. remplir replaces each TEXTES key with its HTML-escaped text, translated
 * when a Traductions is given. It then fills {{langue}}, and last any extra raw values from the
 * caller. pageAppairage uses those extras to show or hide the error and pause messages.
 * fichierPage serves only the two fixed static files.
 */
#include "web/PageWeb.h"

#include <QFile>
#include <QMap>
#include <QtCore/qcoreapplication.h>

#include "translations/Langue.h"

namespace korvalen {

namespace {

// Matches the context written in each QT_TRANSLATE_NOOP below, so lookups use the context the
// texts are marked with.
constexpr const char* CONTEXTE = "korvalen::PageWeb";

// Each {{key}} of the pages, and its French text.
const std::pair<const char*, const char*> TEXTES[] = {
    {"titre", QT_TRANSLATE_NOOP("korvalen::PageWeb", "Korvalen – télécommande")},
    {"lancement", QT_TRANSLATE_NOOP("korvalen::PageWeb", "Lancement")},
    {"arret", QT_TRANSLATE_NOOP("korvalen::PageWeb", "Arret")},
    {"initialisation", QT_TRANSLATE_NOOP("korvalen::PageWeb", "Initialisation")},
    {"mode", QT_TRANSLATE_NOOP("korvalen::PageWeb", "Mode")},
    {"perdue", QT_TRANSLATE_NOOP("korvalen::PageWeb", "Connexion perdue : reconnexion…")},
    {"appairer", QT_TRANSLATE_NOOP("korvalen::PageWeb", "Appairer ce téléphone")},
    {"consigne", QT_TRANSLATE_NOOP("korvalen::PageWeb",
                                   "Scannez le code QR de la fenêtre « Télécommande » de Korvalen, ou tapez le "
                                   "code à six chiffres qu'elle affiche.")},
    {"code", QT_TRANSLATE_NOOP("korvalen::PageWeb", "Code")},
    {"valider", QT_TRANSLATE_NOOP("korvalen::PageWeb", "Valider")},
    {"faux", QT_TRANSLATE_NOOP("korvalen::PageWeb", "Ce code ou cette adresse n'est pas le bon (ou a déjà servi).")},
    {"pause", QT_TRANSLATE_NOOP("korvalen::PageWeb",
                                "Trop de codes faux : l'appairage est refusé pendant une minute.")},
};

// A missing resource yields an empty body rather than an error, so the page is sent empty.
QByteArray ressource(const QString& nom) {
    QFile f(QStringLiteral(":/web/") + nom);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray echapper(const QString& t) { return t.toHtmlEscaped().toUtf8(); }

// The html is taken by value and returned changed. The values in autres are inserted unescaped, so
// callers pass only fixed markup such as "" or "hidden".
QByteArray remplir(QByteArray html, const Traductions* anglais, const QString& langue,
                   const QMap<QByteArray, QByteArray>& autres) {
    for (const auto& [cle, source] : TEXTES) {
        const QString texte = anglais ? anglais->traduire(CONTEXTE, source) : QString::fromUtf8(source);
        // Escaped so that a "<" or "&" in a translation shows as text instead of markup.
        html.replace("{{" + QByteArray(cle) + "}}", echapper(texte));
    }
    html.replace("{{langue}}", echapper(langue));
    for (auto it = autres.begin(); it != autres.end(); ++it) html.replace("{{" + it.key() + "}}", it.value());
    return html;
}

}  // namespace

std::optional<FichierPage> fichierPage(const QString& chemin) {
    if (chemin == QLatin1StringView("/page.js")) return FichierPage{ressource(QStringLiteral("page.js")), "text/javascript; charset=utf-8"};
    if (chemin == QLatin1StringView("/page.css")) return FichierPage{ressource(QStringLiteral("page.css")), "text/css; charset=utf-8"};
    return std::nullopt;
}

QByteArray pageTelecommande(const Traductions* anglais, const QString& langue) {
    return remplir(ressource(QStringLiteral("telecommande.html")), anglais, langue, {});
}

QByteArray pageAppairage(const Traductions* anglais, const QString& langue, bool erreur, bool pause) {
    // When the pause is on, only the pause message shows. For example, erreur true with pause true
    // gives cacherFaux "hidden" and cacherPause "".
    return remplir(ressource(QStringLiteral("appairage.html")), anglais, langue,
                   {{"cacherFaux", erreur && !pause ? "" : "hidden"}, {"cacherPause", pause ? "" : "hidden"}});
}

}  // namespace korvalen
