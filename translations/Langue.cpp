#include "translations/Langue.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QRegularExpression>

namespace korvalen {

namespace {

// Where the build puts the compiled translations, inside the program itself.
const QString DOSSIER_TRADUCTIONS = QStringLiteral(":/i18n");
const QString LANGUE_PROPRE = QStringLiteral("fr");
const QString ANGLAIS = QStringLiteral("en");

// The names one desktop language may go by, the most precise first: "pt-BR", "pt_BR.UTF-8" ->
// {"pt_BR", "pt"}; "sr-Latn-RS" -> {"sr_RS", "sr"}; "de" -> {"de"}. "C" and "POSIX" name no language.
QStringList nomsPossibles(const QString& nom) {
    const QString sansJeu = nom.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    const QStringList parties = sansJeu.split(QRegularExpression(QStringLiteral("[-_]")), Qt::SkipEmptyParts);
    if (parties.isEmpty()) return {};
    const QString langue = parties.first().toLower();
    if (langue == QLatin1String("c") || langue == QLatin1String("posix")) return {};
    // The region is the last part of two letters or three digits; a script ("Latn") is not one.
    static const QRegularExpression region(QStringLiteral("^([A-Za-z]{2}|[0-9]{3})$"));
    if (parties.size() > 1 && region.match(parties.last()).hasMatch()) {
        return {langue + QLatin1Char('_') + parties.last().toUpper(), langue};
    }
    return {langue};
}

}  // namespace

QStringList languesDisponibles() {
    QStringList langues{LANGUE_PROPRE};
    const QStringList fichiers = QDir(DOSSIER_TRADUCTIONS).entryList({QStringLiteral("korvalen_*.qm")}, QDir::Files);
    for (const QString& f : fichiers) langues << f.mid(9, f.size() - 9 - 3);
    return langues;
}

QString choisirLangue(const QStringList& languesUtilisateur, const QStringList& disponibles) {
    bool langueNommee = false;
    for (const QString& l : languesUtilisateur) {
        const QStringList noms = nomsPossibles(l);
        langueNommee = langueNommee || !noms.isEmpty();
        for (const QString& nom : noms) {
            if (disponibles.contains(nom)) return nom;
        }
    }
    // Someone who reads only languages Korvalen lacks more likely reads English than French.
    return langueNommee && disponibles.contains(ANGLAIS) ? ANGLAIS : LANGUE_PROPRE;
}

QString choisirLangue(const QStringList& languesUtilisateur) {
    return choisirLangue(languesUtilisateur, languesDisponibles());
}

QString langueDuBureau() { return choisirLangue(QLocale::system().uiLanguages()); }

Traductions::Traductions(const QString& langue, const QString& dossier) : langue_(langue) {
    if (langue_ != LANGUE_PROPRE) {
        korvalenCharge_ = korvalen_.load(QStringLiteral("korvalen_") + langue_, dossier);
        if (langue_ != ANGLAIS) anglaisCharge_ = anglais_.load(QStringLiteral("korvalen_") + ANGLAIS, dossier);
    }
    // Qt's own texts are English: every other language, French included, takes Qt's translation.
    if (langue_ != ANGLAIS) {
        qtCharge_ = qt_.load(QStringLiteral("qtbase_") + langue_, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    }
}

QString Traductions::traduire(const char* contexte, const char* source) const {
    for (const auto& [charge, traducteur] : {std::pair{korvalenCharge_, &korvalen_}, std::pair{anglaisCharge_, &anglais_}}) {
        if (!charge) continue;
        const QString t = traducteur->translate(contexte, source);
        if (!t.isEmpty()) return t;
    }
    return QString::fromUtf8(source);
}

void Traductions::installer() {
    // The translator installed last is asked first: English goes beneath.
    if (anglaisCharge_) QCoreApplication::installTranslator(&anglais_);
    if (korvalenCharge_) QCoreApplication::installTranslator(&korvalen_);
    if (qtCharge_) QCoreApplication::installTranslator(&qt_);
}

}  // namespace korvalen
