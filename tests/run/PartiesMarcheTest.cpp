// The run's parts alone: the save folder's mode list, the sound card, the pacing of the screen.
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "audio/CaptureAudio.h"
#include "doubles/FakeAudio.h"
#include "doubles/MessagesEnregistres.h"
#include "run/CadenceEcran.h"
#include "run/CarteSon.h"
#include "run/ListeModes.h"

using namespace korvalen;
using namespace korvalen::test;

namespace {

// With no content it makes an empty file; qFatal stops the whole run when the file cannot be
// opened, so no test goes on with a folder missing its files.
void ecrire(const QString& chemin, const QByteArray& contenu = {}) {
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(chemin));
    f.write(contenu);
}

// A window that records what the pacing of the screen shows.
struct VueNotee : VueMuette {
    // Kept as "index=text" so tests compare whole lists such as "0=Spot".
    void setCaption(int n, const std::string& t) override { legendes << QString("%1=%2").arg(n).arg(t.c_str()); }
    // Kept as "index=value", for example "3=1" for setValue(3, 1).
    void setValue(int n, int valeur) override { valeurs << QString("%1=%2").arg(n).arg(valeur); }
    // Keeps only the first bar of each array posed, which is enough to see which levels a frame
    // used.
    void poserNiveaux(const std::array<float, NB_BARRES>& n) override { niveauxPoses.push_back(n[0]); }
    // Counts paints, so a test can tell one frame from several.
    void peindreNiveaux() override { ++peintures; }
    QStringList legendes, valeurs;
    std::vector<float> niveauxPoses;
    int peintures = 0;
};

// The sound card over the doubles, with its Config.ini.
struct BancCarte {
    // fichierINI always points into the temporary folder, but Config.ini is written only when
    // config is non-empty, so the default bench has no file. The second device carries false and
    // is expected to be left out of the list.
    explicit BancCarte(const QByteArray& config = {}) {
        v.fichierINI = dossier.filePath("Config.ini").toStdString();
        if (!config.isEmpty()) ecrire(dossier.filePath("Config.ini"), config);
        cartes.list = {{"Micro", true}, {"Sortie seule", false}, {"Ligne", true}};
    }
    QTemporaryDir dossier;
    Variables v;
    FakeAudioDeviceEnumerator cartes;
    FakeAudioInput entree;
    // Declared after entree and before carte because members are built in declaration order: carte
    // is built from v, cartes, capture and messages, so they must exist first.
    CaptureAudio capture{entree};
    MessagesEnregistres messages;
    CarteSon carte{v, cartes, capture, messages};
};

}  // namespace

class PartiesMarcheTest : public QObject {
    Q_OBJECT
private slots:
    void modeListReadsOnlyModeFiles();
    void modeListKeepsItsEntriesWhenTheFolderIsMissing();
    void modeListFindsByPositionAndName_data();
    void modeListFindsByPositionAndName();
    void cardListLeavesOutDevicesWithoutTheFormatAndKeepsTheChoiceByName();
    void cardNamedInConfigIsChosenOrToldMissing();
    void cardOpensTheChosenDeviceWithTheBlocksAsked();
    void cardOpensBesideTheRunAndAnswersOnItsThread();
    void screenShowsEachStepsStatesAtTheNextFrameOnly();
    void screenShowsOnlyNewNamesAtOnce();
};

// Five files and a folder named dossier.lum, of which three are expected: notes.txt and
// fete.lum.bak do not end in .lum, and dossier.lum is not a file.
void PartiesMarcheTest::modeListReadsOnlyModeFiles() {
    QTemporaryDir d;
    for (const char* nom : {"fete.lum", "AUTRE.LUM", ".cache.lum", "notes.txt", "fete.lum.bak"}) ecrire(d.filePath(nom));
    QVERIFY(QDir(d.path()).mkdir("dossier.lum"));
    ListeModes l;
    QVERIFY(l.lire(d.path()));
    // Files only, the pattern with or without case, hidden ones too, by name.
    QCOMPARE(l.noms(), (QStringList{".cache.lum", "AUTRE.LUM", "fete.lum"}));
}

// A read that fails, whether from a missing folder or an empty path, returns false and leaves the
// earlier list in place; a successful read of a folder emptied since replaces the list with
// nothing.
void PartiesMarcheTest::modeListKeepsItsEntriesWhenTheFolderIsMissing() {
    QTemporaryDir d;
    ecrire(d.filePath("fete.lum"));
    ListeModes l;
    QVERIFY(l.lire(d.path()));
    QVERIFY(!l.lire(d.filePath("absent")));
    QVERIFY(!l.lire(QString()));
    QCOMPARE(l.noms(), QStringList{"fete.lum"});
    // A folder emptied since is read as empty.
    QVERIFY(QFile::remove(d.filePath("fete.lum")));
    QVERIFY(l.lire(d.path()));
    QVERIFY(l.noms().isEmpty());
}

// Positions follow the sorted list, AUTRE.LUM at 0 and fete.lum at 1. Matching is case-sensitive,
// and ".lum" is added only in lower case, so "fete" finds 1 but "AUTRE" finds -1.
void PartiesMarcheTest::modeListFindsByPositionAndName_data() {
    QTest::addColumn<QString>("nom");
    QTest::addColumn<int>("position");
    QTest::newRow("with .lum") << "fete.lum" << 1;
    QTest::newRow("without .lum") << "fete" << 1;
    QTest::newRow("capitals as written") << "AUTRE.LUM" << 0;
    QTest::newRow("capitals are not folded") << "autre.lum" << -1;
    QTest::newRow("capital extension not added") << "AUTRE" << -1;
    QTest::newRow("absent") << "soir" << -1;
    QTest::newRow("empty") << "" << -1;
}

void PartiesMarcheTest::modeListFindsByPositionAndName() {
    QFETCH(QString, nom);
    QFETCH(int, position);
    QTemporaryDir d;
    ecrire(d.filePath("fete.lum"));
    ecrire(d.filePath("AUTRE.LUM"));
    ListeModes l;
    QVERIFY(l.lire(d.path()));
    QCOMPARE(l.position(nom), position);
    // nom(i) gives a value that compares to the stored name and tests false outside 0..1 for these
    // two entries.
    QVERIFY(l.nom(0) == QString("AUTRE.LUM"));
    QVERIFY(!l.nom(2));
    QVERIFY(!l.nom(-1));
}

// Listing keeps only devices whose flag is true, so "Sortie seule" is absent and choisir(1) picks
// "Ligne".
void PartiesMarcheTest::cardListLeavesOutDevicesWithoutTheFormatAndKeepsTheChoiceByName() {
    BancCarte b;
    b.carte.lister();
    QCOMPARE(b.carte.noms(), (std::vector<QString>{"Micro", "Ligne"}));
    QCOMPARE(b.carte.choisie(), 0);
    b.carte.choisir(1);
    // A card plugged in before the others moves "Ligne" down: it stays chosen.
    b.cartes.list.insert(b.cartes.list.begin(), {"USB", true});
    b.carte.actualiser();
    QCOMPARE(b.carte.noms(), (std::vector<QString>{"USB", "Micro", "Ligne"}));
    QCOMPARE(b.carte.choisie(), 2);
    // Unplugged: the first card is chosen.
    b.cartes.list = {{"Micro", true}};
    b.carte.actualiser();
    QCOMPARE(b.carte.choisie(), 0);
    b.cartes.list.clear();
    b.carte.actualiser();
    QCOMPARE(b.carte.choisie(), -1);
}

// Each bench lives in its own block, so each has its own temporary folder and Config.ini.
void PartiesMarcheTest::cardNamedInConfigIsChosenOrToldMissing() {
    {
        // "Ligne" is second among {Micro, Ligne}, hence 1, and opening it shows no message.
        BancCarte b("[Options]\r\nCarte=Ligne\r\n");
        b.carte.lister();
        b.carte.demarrage();
        QCOMPARE(b.carte.choisie(), 1);
        b.carte.ouvrir(ECHANTILLONS_CAPTURE, false, [](bool) {});
        QVERIFY(b.messages.boxes.isEmpty());
    }
    {
        // "USB" is not listed, so index 0 ("Micro") is chosen.
        BancCarte b("[Options]\r\nCarte=USB\r\n");
        b.carte.lister();
        b.carte.demarrage();
        QCOMPARE(b.carte.choisie(), 0);
        // Told once, at the first opening, and the first card listened to in its place.
        for (int i = 0; i < 2; ++i) b.carte.ouvrir(ECHANTILLONS_CAPTURE, i == 1, [](bool) {});
        b.carte.ouvrir(ECHANTILLONS_CAPTURE, false, [](bool) {});
        QCOMPARE(b.messages.boxes.size(), 1);
        QVERIFY(b.messages.boxes[0].texte.contains("USB"));
        QVERIFY(b.messages.boxes[0].texte.contains("Micro"));
        // Plugged in later: the next listing chooses it.
        b.cartes.list.push_back({"USB", true});
        b.carte.actualiser();
        QCOMPARE(b.carte.noms()[static_cast<std::size_t>(b.carte.choisie())], QString("USB"));
        // The enumerator double still counts 1 after the listing, the start, the three openings
        // and the refresh.
        QCOMPARE(b.cartes.recherches, 1);
    }
}

void PartiesMarcheTest::cardOpensTheChosenDeviceWithTheBlocksAsked() {
    BancCarte b;
    b.carte.lister();
    // Index 1 in the list is the third device of the double, so the device opened is 2, not 1: the
    // list skips "Sortie seule".
    b.carte.choisir(1);  // "Ligne", device number 2
    std::vector<bool> fins;
    // Without background waiting the callback has already run when ouvrir returns, so fins can be
    // checked at once.
    b.carte.ouvrir(441, false, [&](bool ouverte) { fins.push_back(ouverte); });
    QCOMPARE(fins, std::vector<bool>{true});
    QCOMPARE(b.entree.openedDevices, std::vector<int>{2});
    QCOMPARE(b.entree.bloc, 441);
    QCOMPARE(b.carte.blocOuvert(), 441);
    // Opened again with other blocks: closed first.
    b.entree.openSucceeds = false;
    b.carte.ouvrir(111, true, [&](bool ouverte) { fins.push_back(ouverte); });
    QCOMPARE(fins, (std::vector<bool>{true, false}));
    QCOMPARE(b.entree.closes, 1);
}

void PartiesMarcheTest::cardOpensBesideTheRunAndAnswersOnItsThread() {
    BancCarte b;
    // Listing and opening now happen on another thread, so the test waits for listeFaite for up to
    // 5000 ms.
    b.carte.setAttenteEnFond(true);
    QSignalSpy faite(&b.carte, &CarteSon::listeFaite);
    b.carte.demarrage();
    QVERIFY(faite.wait(5000));
    QCOMPARE(b.carte.noms().size(), std::size_t(2));
    QThread* fil = nullptr;
    bool fini = false;
    b.carte.ouvrir(ECHANTILLONS_CAPTURE, false, [&](bool ouverte) {
        fil = QThread::currentThread();
        fini = ouverte;
    });
    // QTRY_VERIFY keeps the event loop turning until the callback has run, and the next line
    // checks it ran on the test's thread.
    QTRY_VERIFY(fini);
    QCOMPARE(fil, QThread::currentThread());
    // Nothing listed by a sound system that answered: nothing to listen to.
    BancCarte vide;
    vide.cartes.list.clear();
    vide.carte.setAttenteEnFond(true);
    QSignalSpy aucune(&vide.carte, &CarteSon::aucuneCarte);
    vide.carte.demarrage();
    QVERIFY(aucune.wait(5000));
}

void PartiesMarcheTest::screenShowsEachStepsStatesAtTheNextFrameOnly() {
    std::array<float, NB_BARRES> niveaux{};
    // niveaux[0] is set to 42 after construction and a frame is expected to show 42, so the levels
    // are read when the frame is drawn.
    CadenceEcran c(niveaux);
    VueNotee vue;
    c.setVue(vue);
    // Three steps in one frame: the lamps got each, the screen shows the last state once.
    for (int valeur : {1, 0, 1}) {
        c.indicateurs().setValue(3, valeur);
        c.demanderImage();
    }
    c.indicateurs().setValue(5, 0);
    niveaux[0] = 42;
    QVERIFY(vue.valeurs.isEmpty());
    QTRY_COMPARE(vue.valeurs, (QStringList{"3=1", "5=0"}));
    QTRY_COMPARE(vue.peintures, 1);
    QCOMPARE(vue.niveauxPoses, std::vector<float>{42});
    // The next frame shows only what a step set since.
    c.indicateurs().setValue(5, 1);
    c.demanderImage();
    QTRY_COMPARE(vue.valeurs, (QStringList{"3=1", "5=0", "5=1"}));
    QTRY_COMPARE(vue.peintures, 2);
}

void PartiesMarcheTest::screenShowsOnlyNewNamesAtOnce() {
    std::array<float, NB_BARRES> niveaux{};
    CadenceEcran c(niveaux);
    VueNotee vue;
    c.setVue(vue);
    // Captions reach the view at once, with no frame needed; the repeated "Spot" for index 0 is
    // not sent twice.
    c.indicateurs().setCaption(0, "Spot");
    c.indicateurs().setCaption(0, "Spot");
    c.indicateurs().setCaption(1, "Laser");
    QCOMPARE(vue.legendes, (QStringList{"0=Spot", "1=Laser"}));
    // Forgotten (new settings of the analysis): every name goes again.
    c.oublierLegendes();
    c.indicateurs().setCaption(0, "Spot");
    QCOMPARE(vue.legendes, (QStringList{"0=Spot", "1=Laser", "0=Spot"}));
}

QTEST_MAIN(PartiesMarcheTest)
#include "PartiesMarcheTest.moc"
