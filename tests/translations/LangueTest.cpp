// The language chosen as a Linux desktop chooses it, and the core's messages said in it.
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtTest>

#include "engine/Texte.h"
#include "translations/Langue.h"
#include "translations/TexteQt.h"

using namespace korvalen;

class LangueTest : public QObject {
    Q_OBJECT
private slots:
    // The desktops' language lists, as QLocale::uiLanguages() gives them, against the translations
    // built in ("fr", "en") and against a set with a regional one.
    void premiereLangueDisponible_data() {
        // Each row gives a desktop's language list in order of preference, the translations on
        // offer and the language the choice must return.
        QTest::addColumn<QStringList>("langues");
        QTest::addColumn<QStringList>("disponibles");
        QTest::addColumn<QString>("choisie");
        // The short set holds only the source language and English; the longer one adds a regional
        // translation, pt_BR, beside a plain language, de.
        const QStringList nos{"fr", "en"};
        const QStringList regionales{"fr", "en", "pt_BR", "de"};
        QTest::newRow("en_US") << QStringList{"en-US", "en"} << nos << "en";
        QTest::newRow("fr_FR") << QStringList{"fr-FR", "fr"} << nos << "fr";
        QTest::newRow("fr_CA before en_US") << QStringList{"fr-CA", "en-US"} << nos << "fr";
        QTest::newRow("locale spelling") << QStringList{"en_GB.UTF-8"} << nos << "en";
        // German is not on offer, so the expected answer is English rather than the first
        // available entry "fr".
        QTest::newRow("de_DE: English, not French") << QStringList{"de-DE", "de"} << nos << "en";
        QTest::newRow("de:en") << QStringList{"de-DE", "de", "en"} << nos << "en";
        QTest::newRow("de:fr") << QStringList{"de", "fr"} << nos << "fr";
        QTest::newRow("pt_BR, no Portuguese") << QStringList{"pt-BR", "pt"} << nos << "en";
        // C, POSIX and an empty list all expect "fr", the untranslated wording, and not English.
        QTest::newRow("C") << QStringList{"C"} << nos << "fr";
        QTest::newRow("POSIX") << QStringList{"POSIX"} << nos << "fr";
        QTest::newRow("nothing") << QStringList{} << nos << "fr";
        // When a real language comes before "C", C stops deciding: German is missing here, so the
        // English fallback applies.
        QTest::newRow("C with LANGUAGE=de") << QStringList{"de", "C"} << nos << "en";
        QTest::newRow("pt_BR") << QStringList{"pt-BR", "pt"} << regionales << "pt_BR";
        QTest::newRow("pt_BR, locale spelling") << QStringList{"pt_BR.UTF-8@euro"} << regionales << "pt_BR";
        // pt_BR is offered only for Brazil: the test expects pt-PT and plain pt not to match it.
        QTest::newRow("pt_PT: not Brazil's") << QStringList{"pt-PT", "pt"} << regionales << "en";
        // A region with no translation of its own, de-AT, expects the plain language "de".
        QTest::newRow("de_AT: the language's own") << QStringList{"de-AT"} << regionales << "de";
        // The first entry matches nothing even after dropping its script and region, so the next
        // one, "de", must win.
        QTest::newRow("script, then region") << QStringList{"sr-Latn-RS", "de"} << regionales << "de";
    }
    void premiereLangueDisponible() {
        QFETCH(QStringList, langues);
        QFETCH(QStringList, disponibles);
        QFETCH(QString, choisie);
        QCOMPARE(choisirLangue(langues, disponibles), choisie);
    }

    // A language whose translation is not finished says the rest in English, not in French; what it
    // has translated stays its own. The same through tr() once installed, and for the core's texts.
    void inacheveEnAnglais() {
        QTemporaryDir dossier;
        // Both compiled files are copied side by side into a temporary directory, and that
        // directory is handed to the German Traductions.
        QVERIFY(QFile::copy(QStringLiteral(KORVALEN_QM_ALLEMAND), dossier.filePath("korvalen_de.qm")));
        QVERIFY(QFile::copy(QStringLiteral(":/i18n/korvalen_en.qm"), dossier.filePath("korvalen_en.qm")));
        Traductions de(QStringLiteral("de"), dossier.path());
        Traductions en(QStringLiteral("en"));
        const QString quitter = en.traduire("korvalen::FPrincipale", "Voulez-vous vraiment Quitter!");
        // Guard: if English returned the French source unchanged, the fallback comparisons below
        // would pass for the wrong reason.
        QVERIFY(quitter != QStringLiteral("Voulez-vous vraiment Quitter!"));
        QCOMPARE(de.traduire("korvalen::FPrincipale", "Lancement"), QStringLiteral("Starten"));
        // This sentence has no German translation, so the test expects the English text and not
        // the French source.
        QCOMPARE(de.traduire("korvalen::FPrincipale", "Voulez-vous vraiment Quitter!"), quitter);
        // After installation, the application-wide translate() must give the same answers as
        // traduire() did on the object.
        de.installer();
        QCOMPARE(QCoreApplication::translate("korvalen::FPrincipale", "Lancement"), QStringLiteral("Starten"));
        QCOMPARE(QCoreApplication::translate("korvalen::FPrincipale", "Voulez-vous vraiment Quitter!"), quitter);
        // The core's Texte goes through the installed German as well; its wording has no German
        // entry, so English is expected.
        QCOMPARE(traduire(Texte(TRADUISIBLE("Korvalen", "permission refusée"))), QStringLiteral("permission denied"));
    }

    // The window as the program starts it under each desktop: the run button and the quit question.
    void fenetreSelonLeBureau_data() {
        QTest::addColumn<QStringList>("environnement");
        QTest::addColumn<bool>("anglais");
        QTest::newRow("LANG=en_US.UTF-8") << QStringList{"LANG=en_US.UTF-8"} << true;
        QTest::newRow("LANG=fr_FR.UTF-8") << QStringList{"LANG=fr_FR.UTF-8"} << false;
        QTest::newRow("LANG=C.UTF-8") << QStringList{"LANG=C.UTF-8"} << false;
        QTest::newRow("LANG=C, LANGUAGE=en") << QStringList{"LANG=C", "LANGUAGE=en"} << true;
        QTest::newRow("LANG=de_DE.UTF-8") << QStringList{"LANG=de_DE.UTF-8"} << true;
        QTest::newRow("LANGUAGE=de:en") << QStringList{"LANG=de_DE.UTF-8", "LANGUAGE=de:en"} << true;
        QTest::newRow("LANGUAGE=de:fr") << QStringList{"LANG=de_DE.UTF-8", "LANGUAGE=de:fr"} << false;
        QTest::newRow("LANG=pt_BR.UTF-8") << QStringList{"LANG=pt_BR.UTF-8"} << true;
        QTest::newRow("LC_ALL over LANG") << QStringList{"LANG=fr_FR.UTF-8", "LC_ALL=en_US.UTF-8"} << true;
    }
    void fenetreSelonLeBureau() {
        QFETCH(QStringList, environnement);
        QFETCH(bool, anglais);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The inherited locale variables are removed first, so the machine running the test cannot
        // decide the language for a row.
        for (const char* nom : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) env.remove(QString::fromLatin1(nom));
        // The name is everything before the first '=', and the value is everything after it, even
        // if it holds another '='.
        for (const QString& e : environnement) env.insert(e.section('=', 0, 0), e.section('=', 1));
        // The offscreen platform lets the probe build its window without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess sonde;
        sonde.setProcessEnvironment(env);
        sonde.start(QStringLiteral(KORVALEN_SONDE_LANGUE));
        // The probe gets up to 30 seconds to finish and must exit with 0; otherwise its output is
        // not read.
        QVERIFY(sonde.waitForFinished(30000));
        QCOMPARE(sonde.exitCode(), 0);
        const QStringList lu = QString::fromUtf8(sonde.readAllStandardOutput()).split('\n');
        // If too little comes back, the message shows what was read, with lines joined by '|'.
        QVERIFY2(lu.size() >= 3, qPrintable(lu.join('|')));

        Traductions en(QStringLiteral("en"));
        const QString lancement = en.traduire("korvalen::FPrincipale", "Lancement");
        const QString question = en.traduire("korvalen::FPrincipale", "Voulez-vous vraiment Quitter!");
        // Same guard as above: English must really differ from the French source before a row can
        // show which one the probe printed.
        QVERIFY(lancement != QStringLiteral("Lancement") && question != QStringLiteral("Voulez-vous vraiment Quitter!"));
        // The first two output lines are the run button's text and the quit question, each either
        // English or the French source.
        QCOMPARE(lu[0], anglais ? lancement : QStringLiteral("Lancement"));
        QCOMPARE(lu[1], anglais ? question : QStringLiteral("Voulez-vous vraiment Quitter!"));
    }

    // A message from the core: its wording translated, a name in it as it stands, even one that
    // looks like a wording or holds a "%1".
    void texteDuNoyau() {
        const Texte raison(TRADUISIBLE("Korvalen", "permission refusée"));
        // %1 is a name kept as it stands; it deliberately contains the wording of %2 and a "%1" of
        // its own.
        const Texte message(TRADUISIBLE("Korvalen", "Impossible d'enregistrer %1 : %2"),
                            {Texte::tel("/home/moi/permission refusée %1.lum"), raison});
        // The name's own "%1" is not filled with the reason, and its copy of the wording stays as
        // written.
        QCOMPARE(QString::fromStdString(message.francais()),
                 QStringLiteral("Impossible d'enregistrer /home/moi/permission refusée %1.lum : permission refusée"));
        QCOMPARE(traduire(message), QString::fromStdString(message.francais()));  // no translation installed

        Traductions en(QStringLiteral("en"));
        en.installer();
        // Only the pattern and the reason are translated, and the pattern's " : " becomes ": ".
        // The name still reads "permission refusée %1".
        QCOMPARE(traduire(message), QStringLiteral("Cannot save /home/moi/permission refusée %1.lum: permission denied"));
    }
};

// GUI-less main: the window check runs in the separate probe process, so this test needs no
// widgets.
QTEST_GUILESS_MAIN(LangueTest)
#include "LangueTest.moc"
