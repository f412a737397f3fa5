/*
 * Reads the command line before any window or sound exists and says whether to stop there.
 * QCommandLineParser knows the program's own options (help, version, headless) and, hidden, the
 * options QApplication consumes itself. A returned code means exit: 2 after a usage error, 0 after
 * help or version. std::nullopt means start-up goes on. Every message goes through `traductions`
 * under the "LigneDeCommande" context.
 */
#include "app/LigneDeCommande.h"

#include <QCommandLineParser>
#include <QTextStream>

#include "translations/Langue.h"

namespace korvalen {

namespace {

// Options that QApplication takes out of the command line itself; they are accepted here unseen,
// so that "korvalen -style fusion" still starts.
const char* const OPTIONS_DE_QT[][2] = {
    {"platform", "v"}, {"platformpluginpath", "v"}, {"platformtheme", "v"}, {"plugin", "v"},
    {"qwindowgeometry", "v"}, {"qwindowicon", "v"}, {"qwindowtitle", "v"}, {"style", "v"},
    {"stylesheet", "v"}, {"display", "v"}, {"geometry", "v"}, {"session", "v"}, {"reverse", ""},
    {"widgetcount", ""}, {"sync", ""}, {"nograb", ""}, {"dograb", ""}};

}  // namespace

std::optional<int> traiterLigneDeCommande(const QStringList& arguments, QTextStream& sortie, QTextStream& erreurs,
                                          const Traductions& traductions) {
    const auto dire = [&traductions](const char* source) { return traductions.traduire("LigneDeCommande", source); };
    QCommandLineParser lecteur;
    // "-platform xcb" as Qt spells its own options; "-h" and "-v" stay what they are.
    lecteur.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption aide(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    const QCommandLineOption sansFenetre(QStringLiteral("headless"));
    lecteur.addOption(aide);
    lecteur.addOption(version);
    lecteur.addOption(sansFenetre);
    // An entry whose second field is non-empty gets a value name, so the parser expects a value
    // after it, as in "-style fusion". An empty second field leaves a plain switch such as
    // "-reverse".
    for (const auto& [nom, valeur] : OPTIONS_DE_QT) {
        QCommandLineOption o(QString::fromLatin1(nom));
        if (*valeur != '\0') o.setValueName(dire(QT_TRANSLATE_NOOP("LigneDeCommande", "valeur")));
        o.setFlags(QCommandLineOption::HiddenFromHelp);
        lecteur.addOption(o);
    }
    const QString programme = QStringLiteral("korvalen");
    const bool lu = lecteur.parse(arguments);
    // The program takes no positional argument, so "korvalen fichier" is an error just like an
    // unknown option.
    if (!lu || !lecteur.positionalArguments().isEmpty()) {
        if (!lecteur.unknownOptionNames().isEmpty()) {
            // Shown as typed: "-x", "--inconnue" or "-inconnue".
            const QString nom = lecteur.unknownOptionNames().constFirst();
            // Guessed from the name's length, then corrected from what was typed. For
            // "-inconnue=3" the part before '=' is "-inconnue", whose mid(1) is "inconnue", equal
            // to the name, so "-inconnue" is shown rather than "--inconnue".
            QString tapee = (nom.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + nom;
            // mid(1) skips argv[0], the program's path.
            for (const QString& a : arguments.mid(1)) {
                if (a.startsWith(QLatin1Char('-')) && a.section(QLatin1Char('='), 0, 0).mid(a.startsWith(QStringLiteral("--")) ? 2 : 1) == nom) {
                    tapee = a.section(QLatin1Char('='), 0, 0);
                    break;
                }
            }
            erreurs << dire(QT_TRANSLATE_NOOP("LigneDeCommande", "%1 : option inconnue « %2 »")).arg(programme, tapee)
                    << '\n';
        } else if (!lu) {
            // A failed parse that reports no unknown option is taken here as an option left
            // without its value.
            erreurs << dire(QT_TRANSLATE_NOOP("LigneDeCommande", "%1 : une option attend une valeur")).arg(programme)
                    << '\n';
        } else {
            erreurs << dire(QT_TRANSLATE_NOOP("LigneDeCommande", "%1 : argument inattendu « %2 »"))
                           .arg(programme, lecteur.positionalArguments().constFirst())
                    << '\n';
        }
        erreurs << dire(QT_TRANSLATE_NOOP("LigneDeCommande", "Essayez « korvalen --help » pour la liste des options."))
                << '\n';
        erreurs.flush();
        // Exit code 2 marks a usage error, apart from 0 for help and version.
        return 2;
    }
    // Help is checked before version, so "-h -v" prints only the help.
    if (lecteur.isSet(aide)) {
        sortie << dire(QT_TRANSLATE_NOOP("LigneDeCommande",
            "Usage : korvalen [option]\n"
            "Jeu de lumière piloté par le son : les lampes suivent la musique qu'écoute la carte son.\n"
            "Sans option, ouvre la fenêtre principale.\n"
            "\n"
            "Options :\n"
            "  -h, --help     affiche cette aide et quitte\n"
            "  -v, --version  affiche le nom et la version du programme et quitte\n"
            "  --headless     sans fenêtre ni écran : lance la marche avec la carte, le mode et les\n"
            "                 options de Config.ini, écrit les avis sur le terminal, s'arrête sur\n"
            "                 SIGINT ou SIGTERM en laissant les lampes comme « Arret »\n"
            "\n"
            "Réglages : Config.ini (voir « man korvalen »).\n"));
        sortie.flush();
        return 0;
    }
    if (lecteur.isSet(version)) {
        // KORVALEN_VERSION must expand to a string literal, since it is joined to the literals
        // around it at compile time.
        sortie << QStringLiteral("Korvalen " KORVALEN_VERSION "\n");
        sortie.flush();
        return 0;
    }
    // --headless is only accepted here; main() looks for it itself in argv.
    return std::nullopt;
}

}  // namespace korvalen
