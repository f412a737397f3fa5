// The real program's command line, run without a display: each case answers at once and ends.
#include <QProcess>
#include <QProcessEnvironment>
#include <QtTest>

// Starts the program without a display or a sound system, its desktop's language being `lang`.
void lancer(QProcess& p, const QStringList& arguments, const QString& lang) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With no display variables left, a case that tried to open a window could not show one; each
    // row must answer from the command line alone.
    for (const char* nom : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QString::fromLatin1(nom));
    // A sound system asked would print its own complaints about the missing card here.
    env.insert(QStringLiteral("ALSA_CONFIG_PATH"), QStringLiteral("/nonexistent/alsa.conf"));
    // Both sound systems are pointed at paths that do not exist.
    env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:/nonexistent"));
    // These three take precedence over LANG in the usual locale lookup, so removing them leaves
    // LANG alone to pick the language.
    for (const char* nom : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) env.remove(QString::fromLatin1(nom));
    env.insert(QStringLiteral("LANG"), lang);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KORVALEN_PROGRAM), arguments);
    // Each run gets up to 10000 ms to end.
    QVERIFY(p.waitForFinished(10000));
}

class LigneDeCommandeTest : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the arguments, the expected exit status, a pattern for stdout and the exact
    // text for stderr.
    void repondSansFenetre_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("sortie");   // a pattern the whole of stdout matches
        QTest::addColumn<QString>("erreurs");  // a pattern the whole of stderr matches
        // Brackets are escaped because this is a regular expression; it expects one or more usage
        // lines, the three options each followed by text, continuation lines indented 17 spaces,
        // then a closing line naming "man korvalen".
        const QString aide = QStringLiteral(
            "Usage : korvalen \\[option\\]\n(.+\n)+\nOptions :\n"
            "  -h, --help +\\S.*\n  -v, --version +\\S.*\n  --headless +\\S.*\n( {17}\\S.*\n)*\n.*man korvalen.*\n");
        QTest::newRow("--help") << QStringList{"--help"} << 0 << aide << QString();
        QTest::newRow("-h") << QStringList{"-h"} << 0 << aide << QString();
        QTest::newRow("--version") << QStringList{"--version"} << 0 << QStringLiteral("Korvalen " KORVALEN_VERSION "\n")
                                   << QString();
        QTest::newRow("-v") << QStringList{"-v"} << 0 << QStringLiteral("Korvalen " KORVALEN_VERSION "\n") << QString();
        const QString essayez = QStringLiteral("Essayez « korvalen --help » pour la liste des options.\n");
        QTest::newRow("unknown long") << QStringList{"--inconnue"} << 2 << QString()
                                      << QStringLiteral("korvalen : option inconnue « --inconnue »\n") + essayez;
        QTest::newRow("unknown short") << QStringList{"-x"} << 2 << QString()
                                       << QStringLiteral("korvalen : option inconnue « -x »\n") + essayez;
        // The value after "=" is not part of the name in the complaint: "-inconnue=3" is reported
        // as "-inconnue".
        QTest::newRow("unknown, one dash") << QStringList{"-inconnue=3"} << 2 << QString()
                                           << QStringLiteral("korvalen : option inconnue « -inconnue »\n") + essayez;
        // A bare argument is refused with status 2, the same as an unknown option.
        QTest::newRow("argument") << QStringList{"fete.lum"} << 2 << QString()
                                  << QStringLiteral("korvalen : argument inattendu « fete.lum »\n") + essayez;
        // An unknown option wins over --help: nothing starts and the status says the line is wrong.
        QTest::newRow("help and unknown") << QStringList{"--help", "--inconnue"} << 2 << QString()
                                          << QStringLiteral("korvalen : option inconnue « --inconnue »\n") + essayez;
    }

    void repondSansFenetre() {
        QFETCH(QStringList, arguments);
        QFETCH(int, code);
        QFETCH(QString, sortie);
        QFETCH(QString, erreurs);
        QProcess p;
        // Under C.UTF-8 the expected texts are the French ones.
        lancer(p, arguments, QStringLiteral("C.UTF-8"));
        // A normal exit rules out a crash before the exit code is compared.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        const QString err = QString::fromUtf8(p.readAllStandardError());
        // Anchored, so the pattern must cover the whole of stdout; an empty pattern means stdout
        // must be empty.
        QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(sortie)).match(out).hasMatch(), qPrintable(out));
        // Escaped, so the stderr text is compared literally and in full.
        QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(QRegularExpression::escape(erreurs)))
                     .match(err)
                     .hasMatch(),
                 qPrintable(err));
        QCOMPARE(p.exitCode(), code);
    }

    void enAnglaisSurUnBureauAnglais();
};

// An English desktop gets its help and its complaints in English, with nothing French left.
void LigneDeCommandeTest::enAnglaisSurUnBureauAnglais() {
    QProcess aide;
    lancer(aide, {QStringLiteral("--help")}, QStringLiteral("en_US.UTF-8"));
    const QString sortie = QString::fromUtf8(aide.readAllStandardOutput());
    QVERIFY2(sortie.startsWith(QStringLiteral("Usage: korvalen [option]\n")), qPrintable(sortie));
    // "affiche" is checked as a French word that must not be left in the English help.
    QVERIFY2(sortie.contains(QStringLiteral("--help")) && !sortie.contains(QStringLiteral("affiche")), qPrintable(sortie));
    QProcess faute;
    lancer(faute, {QStringLiteral("--inconnue")}, QStringLiteral("en_US.UTF-8"));
    QCOMPARE(faute.exitCode(), 2);
    QCOMPARE(QString::fromUtf8(faute.readAllStandardError()),
             QStringLiteral("korvalen: unknown option \"--inconnue\"\nTry \"korvalen --help\" for the list of options.\n"));
}

// The test process itself starts no GUI application; only the launched program is under test.
QTEST_GUILESS_MAIN(LigneDeCommandeTest)
#include "LigneDeCommandeTest.moc"
