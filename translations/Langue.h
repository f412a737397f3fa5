#pragma once
// The language the program speaks: the first of the desktop's languages that it has; English when
// the desktop names only others, French when it names none.

#include <QStringList>
#include <QTranslator>

class QCoreApplication;

namespace korvalen {

/// The languages Korvalen speaks ("fr", its own, and one per translation built in), by their ISO 639
/// code and, for a regional translation, their region ("pt_BR").
QStringList languesDisponibles();

/// The language to speak to someone who reads `languesUtilisateur` (as `QLocale::uiLanguages()` or
/// a browser gives them: "de-DE", "pt_BR.UTF-8", "C"...), among `disponibles`: the first of them that
/// is spoken, the regional translation before the language's own; English when they name languages
/// and none is spoken; French when they name none ("C", "POSIX", nothing).
QString choisirLangue(const QStringList& languesUtilisateur, const QStringList& disponibles);

/// choisirLangue among the translations built in.
QString choisirLangue(const QStringList& languesUtilisateur);

/// The language of this desktop's session (LANGUAGE, then LC_ALL, LC_MESSAGES and LANG), as
/// choisirLangue picks it.
QString langueDuBureau();

/// Korvalen's and Qt's own translations for one language, loaded at once so that they also serve
/// before the application exists (the command line's help). Beneath a language other than French
/// and English lies the English translation, for the texts the first has not finished.
class Traductions {
public:
    /// `dossier` holds the compiled translations (korvalen_LANGUE.qm); the program's own by default.
    explicit Traductions(const QString& langue, const QString& dossier = QStringLiteral(":/i18n"));
    Traductions(const Traductions&) = delete;
    Traductions& operator=(const Traductions&) = delete;

    const QString& langue() const { return langue_; }
    /// `source` in this language: the source itself in French or when no translation has it.
    QString traduire(const char* contexte, const char* source) const;
    /// Makes every tr() of the application speak this language, Qt's standard buttons included.
    void installer();

private:
    QString langue_;
    QTranslator korvalen_;
    QTranslator anglais_;
    QTranslator qt_;
    bool korvalenCharge_ = false;
    bool anglaisCharge_ = false;
    bool qtCharge_ = false;
};

}  // namespace korvalen
