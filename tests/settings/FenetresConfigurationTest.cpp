/*
 * Drives the program's settings windows end to end through Qt Test, as an operator would, by
 * clicking and typing into controls found by object name. Each test builds a Programme over test
 * doubles in a temporary folder, then checks the model in Variables, the run's timers, the
 * recorded port writes and message boxes, and the exact bytes of Config.ini. A second Programme
 * built on the same folder plays a restart, so a value applied in one scope is read back in the
 * next. init gives each test a fresh program folder and a fake drive holding musique/soirees and
 * photos, and makes that drive the working directory; cleanup puts the old one back. The helpers
 * stop the whole run with the control's name when a control is missing, so a renamed control shows
 * up at once.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "app/FenetresConfiguration.h"
#include "sortie/PortCommutable.h"
#include "settings/Lecteurs.h"
#include "settings/ListeDossiers.h"
#include "doubles/FakeAudio.h"
#include "doubles/MessagesEnregistres.h"
#include "doubles/RecordingPort.h"
#include "mainwindow/FPrincipale.h"
#include "run/Marche.h"
#include "run/Minuterie.h"
#include "translations/Langue.h"
#include "ui/Controles.h"

using namespace korvalen;
using namespace korvalen::test;

namespace {

// Declared ahead because Programme::ouvrir clicks a button in the options window, and the
// definition below needs ctl, which needs the template defined after Programme.
void cliquer(QWidget* fenetre, const QString& bouton);

// One run of the program over test doubles: the main window and the settings windows wired as the
// entry point wires them. A second run on the same folder is a restart.
struct Programme {
    // lampes, when given, replaces the recording port as the run's lamp output, so a test can
    // watch a PortCommutable open and close outputs. lecteurs is captured by value into the
    // drive-list source, so the picker's drives stay fixed for this run.
    explicit Programme(const QString& dossier, QStringList lecteurs = {QStringLiteral("/")}, IPort* lampes = nullptr) {
        // The flag marks cards with an input: the options window lists only flagged cards
        // ("Micro", "Ligne"), while the index in this full list is the device number opened, so
        // "Ligne" in the box's row 1 opens device 2.
        cartes.list = {{"Sortie seule", false}, {"Micro", true}, {"Ligne", true}};
        // All file locations are built from the test's folder, which is why config() finds
        // Config.ini inside dossier_ and a second Programme on the same folder reads what the
        // first one saved.
        marche = std::make_unique<Marche>(v, cartes, entree, lampes ? *lampes : port, messages,
                                          Emplacements::ensemble(dossier.toStdString()));
        fenetre = std::make_unique<FPrincipale>(*marche, messages);
        reglages = std::make_unique<FenetresConfiguration>(v, *marche, messages, [lecteurs] { return lecteurs; });
        // Wires the settings windows to the main window and the run before loading, as the entry
        // point does, so captions and timers react to "Appliquer" here as they do in the program.
        relierReglages(*reglages, *fenetre, *marche);
        // Kept so a test can check that loading succeeded before it trusts anything read from the
        // file.
        charge = fenetre->Form_Load();
        fenetre->show();
    }

    // Clicks a main-window button and returns the window it opened;
    // "Sortie des lampes" goes through the options window's button.
    QWidget* ouvrir(const QString& bouton) {
        // The lamp-output window has no main-window button; it is reached through the options
        // window's Command5, reusing the options window when one already exists and opening it
        // through Command7 otherwise.
        if (bouton == "Sortie des lampes") {
            cliquer(reglages->options() ? reglages->options() : ouvrir("Command7"), "Command5");
            return reglages->sortieDesLampes();
        }
        // Any name other than Command2 or Command4 falls through to the options accessor, so a
        // misspelt button returns the options window or null, not a failure here.
        QTest::mouseClick(fenetre->findChild<QPushButton*>(bouton), Qt::LeftButton);
        if (bouton == "Command2") return reglages->sorties();
        if (bouton == "Command4") return reglages->boutons();
        return reglages->options();
    }
    // The five main-window buttons Check2[0..4] carry the caption of the output assigned to them,
    // which is how the button tests read an assignment back.
    QString legende(int k) const { return fenetre->findChild<QPushButton*>(QStringLiteral("Check2[%1]").arg(k))->text(); }
    // Looked up by object name among the run's children; the tests treat Timer2 as the chaser
    // timer set from Text3 and Timer1 as the one that takes the refresh period from Text1 at a
    // start.
    Minuterie* timer(const char* nom) const { return marche->findChild<Minuterie*>(nom); }

    // The doubles are declared before the owners below, so they are built before, and destroyed
    // after, the objects they are handed to.
    Variables v;
    FakeAudioDeviceEnumerator cartes;
    FakeAudioInput entree;
    RecordingPort port;
    MessagesEnregistres messages;
    std::unique_ptr<Marche> marche;
    std::unique_ptr<FPrincipale> fenetre;
    std::unique_ptr<FenetresConfiguration> reglages;  // destroyed first, as in the entry point
    bool charge = false;
};

// qFatal ends the whole test executable with the control's and window's names instead of letting a
// null pointer crash later; T narrows the search, so a control of another type also counts as
// missing.
template <class T = QWidget>
T* ctl(QWidget* fenetre, const QString& nom) {
    T* w = fenetre->findChild<T*>(nom);
    if (!w) qFatal("no control %s in %s", qPrintable(nom), qPrintable(fenetre->objectName()));
    return w;
}

// Clicks the centre of the control; wide option buttons need choisir instead.
void cliquer(QWidget* fenetre, const QString& bouton) { QTest::mouseClick(ctl(fenetre, bouton), Qt::LeftButton); }

// Clicks an option button on its caption's first letters: a wide one's centre may lie past its caption.
void choisir(QWidget* fenetre, const QString& option) {
    QWidget* o = ctl(fenetre, option);
    // The indicator is about as wide as the control is high, so the click lands just past it: a
    // 304×20 radio button is clicked at (24, 10) rather than at its centre (152, 10), where no
    // caption may be.
    QTest::mouseClick(o, Qt::LeftButton, {}, QPoint(o->height() + 4, o->height() / 2));
}

// Replaces a text box's contents as the operator does: select all, type.
void taper(QWidget* fenetre, const QString& nom, const QString& texte) {
    auto* e = ctl<QLineEdit>(fenetre, nom);
    // The edit is focused first so the keys below arrive as they would while the operator works in
    // it.
    e->setFocus();
    // Ctrl+A is the line edit's select-all shortcut and Delete removes the selection; with an
    // empty texte the box is left empty, which is how a name is cleared.
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(e, Qt::Key_Delete);
    // Each character goes in as its own key event carrying the character as text, so letters from
    // any script, blanks and digits from other scripts reach the edit through its own input
    // handling, including any validator or length limit it has.
    for (const QChar c : texte) QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Returns what the operator reads on each kind of control; a combo box with no current entry and a
// plain frame or line give an empty string, which the layout table expects for them.
QString texteDe(QWidget* w) {
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
    if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
    return {};
}

QByteArray lire(const QString& fichier) {
    QFile f(fichier);
    // A missing or unreadable file reads as empty, so tests that must tell "not written" from
    // "written empty" use QFile::exists instead.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void ecrire(const QString& fichier, const QByteArray& contenu) {
    QFile f(fichier);
    // QVERIFY inside a helper returns only from the helper: the test goes on but is marked failed,
    // and nothing is written.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(contenu);
}

// A double click as the mouse makes it: press, release, double-click, release.
void doubleCliquer(QWidget* vue, QPoint ou) {
    // ou is in the viewport's coordinates, as visualItemRect gives them, not the list's.
    QTest::mouseClick(vue, Qt::LeftButton, {}, ou);
    QTest::mouseDClick(vue, Qt::LeftButton, {}, ou);
    QTest::mouseRelease(vue, Qt::LeftButton, {}, ou);
}

// Double-clicks the entry of `dossier` in a folder list.
void ouvrirDossier(ListeDossiers* liste, const QString& dossier) {
    QListWidgetItem* cible = nullptr;
    for (int i = 0; i < liste->count(); ++i) {
        // Entries are matched on the full path stored under Qt::UserRole, not on the displayed
        // name; if several matched, the last one would be used.
        if (liste->item(i)->data(Qt::UserRole).toString() == dossier) cible = liste->item(i);
    }
    QVERIFY2(cible, qPrintable(dossier));
    liste->scrollToItem(cible);
    // Polls, processing events, until the scrolled list has laid the entry out; a click on an
    // empty rectangle would hit no entry.
    QTRY_VERIFY(!liste->visualItemRect(cible).isEmpty());
    doubleCliquer(liste->viewport(), liste->visualItemRect(cible).center());
}

}  // namespace

// Each private slot is a test run by QTest; a slot ending in _data supplies rows to the test of
// the same name, and init and cleanup run around each test.
class FenetresConfigurationTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void windowsFollowTheirLayoutTables_data();
    void windowsFollowTheirLayoutTables();
    void clearedNameIsSavedEmptyAndSurvivesRestart();
    void aNameInAnyAlphabetSurvivesRestart();
    void writingOutputsThenCancelKeepsNamesButFlags();
    void applyingButtonsAtOnceUnassignsAll();
    void chosenEntriesSaveTheirOutputNumber();
    void optionsApplyRewritesKeysAndSetsChaserPeriod();
    void optionsShowAFolderChangedElsewhere();
    void optionsStoreTheSoundAnalysis();
    void lampOutputAppliedDuringARunSwitchesToOlaAtOnce();
    void lampOutputRefusesBadValuesNamingTheFieldAndCancelChangesNothing_data();
    void lampOutputRefusesBadValuesNamingTheFieldAndCancelChangesNothing();
    void badPeriodsAreRefused_data();
    void badPeriodsAreRefused();
    void goodPeriodsAreTakenWithoutBlanks_data();
    void goodPeriodsAreTakenWithoutBlanks();
    void chosenDeviceIsOpenedAtNextStart();
    void appliedDeviceIsChosenByNameAtTheNextStart();
    void savedCardPluggedInLaterIsChosen_data();
    void savedCardPluggedInLaterIsChosen();
    void pickedFolderThenCancelLeavesSaveFolder();
    void pickerAppliedWithOptionsClosedCreatesItHidden();
    void hiddenPickerKeepsItsFolderAndCloseBoxStartsAfresh();
    void unreadableDriveKeepsThePreviousOne();
    void failedSaveKeepsTheWindowAndItsEdits_data();
    void failedSaveKeepsTheWindowAndItsEdits();
    void drivesFromTheMountTable_data();
    void drivesFromTheMountTable();
    void driveOfAFolder();
    void remoteButtonAsksTheEntryPointForItsWindow();
    void savesAreTheSameInEveryLanguage();

private:
    // Replaced in init, which deletes the previous folder and its files, so no test sees another's
    // Config.ini.
    std::unique_ptr<QTemporaryDir> dossier_;  // the program's folder
    std::unique_ptr<QTemporaryDir> disque_;   // a "drive" for the folder picker
    // The working directory before init changed it, put back by cleanup so later tests and the
    // runner are not left inside a deleted folder.
    QString courant_;
    // Tests compare its bytes exactly: sections and keys in order, lines ending in CRLF.
    QString config() const { return dossier_->filePath("Config.ini"); }
};

void FenetresConfigurationTest::init() {
    dossier_ = std::make_unique<QTemporaryDir>();
    disque_ = std::make_unique<QTemporaryDir>();
    // The fake drive gets two nested folders and one sibling so the picker tests have something to
    // browse into and back out of.
    QVERIFY(QDir(disque_->path()).mkpath("musique/soirees"));
    QVERIFY(QDir(disque_->path()).mkpath("photos"));
    // The picker opens at the program's current folder.
    courant_ = QDir::currentPath();
    QDir::setCurrent(disque_->path());
}

void FenetresConfigurationTest::cleanup() { QDir::setCurrent(courant_); }

void FenetresConfigurationTest::windowsFollowTheirLayoutTables_data() {
    // The last three columns run in parallel: entry i of controles is expected at places[i]
    // showing textes[i], e.g. the outputs window's Text2[7] at (200, 168, 113, 19) showing "Spot
    // B7".
    QTest::addColumn<QString>("bouton");
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("titre");
    QTest::addColumn<QSize>("taille");
    QTest::addColumn<QStringList>("controles");
    QTest::addColumn<QList<QRect>>("places");
    QTest::addColumn<QStringList>("textes");
    QTest::newRow("outputs") << "Command2" << "Config_sorties" << "Configuration des sorties" << QSize(344, 261)
                             << QStringList{"Text2[7]", "Label3[7]", "Check1[3]", "Command3", "Line1"}
                             << QList<QRect>{{200, 168, 113, 19}, {176, 168, 17, 17}, {144, 72, 17, 17},
                                             {0, 192, 345, 33}, {168, 0, 2, 184}}
                             << QStringList{"Spot B7", "B7:", "", "Ecriture des sorties", ""};
    QTest::newRow("buttons") << "Command4" << "Config_Boutons" << "Configuration des boutons" << QSize(199, 165)
                             << QStringList{"Combo1[4]", "Label1[4]", "Command2"}
                             << QList<QRect>{{96, 104, 81, 21}, {32, 104, 57, 17}, {112, 136, 81, 25}}
                             << QStringList{"", "Bouton 5 :", "Appliquer"};
    QTest::newRow("options") << "Command7" << "Options" << "Options" << QSize(520, 249)
                             << QStringList{"Label2[1]", "DevicesBox", "Text3", "Command3", "Frame1", "Option1[1]",
                                            "Check2", "Command4", "Command5"}
                             << QList<QRect>{{240, 136, 41, 17}, {120, 96, 177, 21}, {192, 136, 41, 19},
                                             {256, 56, 41, 17}, {320, 8, 192, 169}, {8, 44, 176, 20},
                                             {8, 116, 176, 20}, {320, 184, 192, 25}, {320, 216, 192, 25}}
                             << QStringList{"ms", "Micro", "30", "...", "Analyse du son", "Bandes de fréquence",
                                            "Chenillard sur le rythme", "Télécommande…", "Sortie des lampes…"};
    QTest::newRow("lamp output") << "Sortie des lampes" << "SortieDesLampes" << "Sortie des lampes" << QSize(336, 280)
                                 << QStringList{"Option1[0]", "Option1[1]", "Text1", "Text3", "Check1", "Text5",
                                                "Command1"}
                                 << QList<QRect>{{8, 20, 304, 20}, {8, 44, 304, 20}, {112, 88, 216, 19},
                                                 {112, 144, 81, 19}, {8, 200, 320, 20}, {112, 224, 81, 19},
                                                 {256, 248, 73, 25}}
                                 << QStringList{"Port parallèle", "OLA (DMX, Art-Net, sACN)", "/dev/parport0", "1",
                                                "Niveaux : l'intensité suit la barre", "0", "Appliquer"};
    // "..." is no main-window button: the test opens the options window and clicks its Command3 to
    // reach the folder picker.
    QTest::newRow("folder picker") << "..." << "frmFolder" << "Sélection du repertoire" << QSize(208, 162)
                                   << QStringList{"drv", "fld", "cmdOK"}
                                   << QList<QRect>{{8, 0, 193, 21}, {8, 24, 193, 111}, {104, 136, 97, 25}}
                                   << QStringList{"/", "", "Appliquer"};
}

void FenetresConfigurationTest::windowsFollowTheirLayoutTables() {
    QFETCH(QString, bouton);
    QFETCH(QString, nom);
    QFETCH(QString, titre);
    QFETCH(QSize, taille);
    QFETCH(QStringList, controles);
    QFETCH(QList<QRect>, places);
    QFETCH(QStringList, textes);
    Programme p(dossier_->path());
    QWidget* w = nullptr;
    if (bouton == "...") {
        // The picker is only reachable from the options window's "..." button, so the options
        // window stays open behind it.
        cliquer(p.ouvrir("Command7"), "Command3");
        w = p.reglages->selecteurDossier();
    } else {
        w = p.ouvrir(bouton);
    }
    QVERIFY(w);
    QCOMPARE(w->objectName(), nom);
    QCOMPARE(w->windowTitle(), titre);
    QVERIFY(w->isVisible());
    QCOMPARE(w->size(), taille);
    // Equal minimum and maximum sizes mean the window cannot be resized, which the fixed layout
    // tables rely on.
    QCOMPARE(w->minimumSize(), w->maximumSize());
    // Modeless and centred: the main window stays usable.
    QCOMPARE(w->windowModality(), Qt::NonModal);
    QVERIFY(!QApplication::activeModalWidget());
    // Two pixels of Manhattan distance allow for rounding when a window's or the screen's size is
    // odd, e.g. a 199-pixel-wide window cannot sit exactly on a half-pixel centre.
    QVERIFY((w->frameGeometry().center() - w->screen()->availableGeometry().center()).manhattanLength() <= 2);
    for (int i = 0; i < controles.size(); ++i) {
        QWidget* c = ctl(w, controles[i]);
        QCOMPARE(c->geometry(), places[i]);
        QCOMPARE(texteDe(c), textes[i]);
    }

    // Every label in the window is checked, not only those in the table, so a translated or
    // lengthened caption that no longer fits fails here.
    for (const QLabel* l : w->findChildren<QLabel*>()) {
        // A word-wrapped note must fit its box in lines; any other label on one line.
        if (l->wordWrap()) {
            QVERIFY2(l->heightForWidth(l->width()) <= l->height(), qPrintable(l->objectName()));
        } else {
            QVERIFY2(l->fontMetrics().horizontalAdvance(l->text()) <= l->width(), qPrintable(l->objectName()));
        }
    }

    // Asking again shows the same window, not a second one.
    if (bouton != "...") {
        // Counting top-level widgets before and after the second request shows no hidden duplicate
        // was created beside the window returned.
        const int fenetres = QApplication::topLevelWidgets().size();
        QCOMPARE(p.ouvrir(bouton), w);
        QCOMPARE(QApplication::topLevelWidgets().size(), fenetres);
    }
}

void FenetresConfigurationTest::clearedNameIsSavedEmptyAndSurvivesRestart() {
    {
        Programme p(dossier_->path());
        QVERIFY(p.charge);
        QWidget* w = p.ouvrir("Command2");
        QCOMPARE(ctl<QLineEdit>(w, "Text1[2]")->text(), QString("Spot A2"));
        // A cleared name must be written as an empty value, not dropped, or the restart would
        // bring back the default "Spot A2".
        taper(w, "Text1[2]", "");
        taper(w, "Text2[5]", "Lumière noire");
        QTest::mouseClick(ctl(w, "Check1[1]"), Qt::LeftButton);
        // "Appliquer" hides the window at once and releases it later, which is why the accessor is
        // polled rather than checked straight away.
        cliquer(w, "Command1");
        QVERIFY(!w->isVisible());
        QTRY_VERIFY(!p.reglages->sorties());
        // Names are written under [Sorties] as "A n" and "B n" keys in output order; the other
        // names keep their defaults.
        QVERIFY(lire(config()).startsWith("[Sorties]\r\nA 0=Spot A0\r\nA 1=Spot A1\r\nA 2=\r\nA 3=Spot A3\r\n"));
        // The accented name is stored as one byte per character here; the next test shows the file
        // switching to UTF-16LE when a name does not fit in that form.
        QVERIFY(lire(config()).contains("B 5=Lumi\xe8re noire\r\n"));
        QCOMPARE(p.v.SortieA[1].coche, VRAI);
        QCOMPARE(ctl<QCheckBox>(p.fenetre.get(), "Check1[2]")->text(), QString());
        // Output B n is main-window check 8 + n, so B5's new name shows on Check1[13].
        QCOMPARE(ctl<QCheckBox>(p.fenetre.get(), "Check1[13]")->text(), QString("Lumière noire"));
    }
    Programme p(dossier_->path());
    QCOMPARE(p.v.SortieA[2].nom, std::string());
    QCOMPARE(ctl<QCheckBox>(p.fenetre.get(), "Check1[2]")->text(), QString());
    QWidget* w = p.ouvrir("Command2");
    QCOMPARE(ctl<QLineEdit>(w, "Text1[2]")->text(), QString());
    QVERIFY(!ctl<QCheckBox>(w, "Check1[1]")->isChecked());  // check flags are not kept across runs
}

void FenetresConfigurationTest::aNameInAnyAlphabetSurvivesRestart() {
    // Letters from two scripts outside a single-byte code page force the wide encoding that the
    // check below expects.
    const QString nom = QString::fromUtf8("Łódź Ωμέγα");
    {
        Programme p(dossier_->path());
        QWidget* w = p.ouvrir("Command2");
        taper(w, "Text1[0]", nom);
        cliquer(w, "Command1");
        QTRY_VERIFY(!p.reglages->sorties());
        QVERIFY(lire(config()).startsWith("\xFF\xFE"));  // UTF-16LE with its mark
    }
    Programme p(dossier_->path());
    QCOMPARE(QString::fromStdString(p.v.SortieA[0].nom), nom);
    QCOMPARE(ctl<QCheckBox>(p.fenetre.get(), "Check1[0]")->text(), nom);
    // Only the edited entry changes; the others still carry their defaults after the round trip.
    QCOMPARE(QString::fromStdString(p.v.SortieA[1].nom), QString("Spot A1"));
}

void FenetresConfigurationTest::writingOutputsThenCancelKeepsNamesButFlags() {
    Programme p(dossier_->path());
    QWidget* w = p.ouvrir("Command2");
    taper(w, "Text1[0]", "Laser");
    // Command3 ("Ecriture des sorties") writes the ticked outputs to the port without closing the
    // window.
    QTest::mouseClick(ctl(w, "Check2[3]"), Qt::LeftButton);
    ctl<QCheckBox>(w, "Check1[6]")->setCheckState(Qt::PartiallyChecked);  // greyed counts as ticked
    cliquer(w, "Command3");
    QCOMPARE(p.port.writes.size(), size_t(14));  // one call of the port writer while stopped
    QVERIFY(w->isVisible());
    QCOMPARE(p.v.SortieB[3].coche, VRAI);
    QCOMPARE(p.v.SortieA[6].coche, VRAI);
    // Writing to the port takes the flags but not the edited names, which wait for "Appliquer".
    QCOMPARE(p.v.SortieA[0].nom, std::string("Spot A0"));

    // Command2 is "Annuler": it drops the edited name but keeps the flags already taken, and
    // writes neither the file nor the port.
    cliquer(w, "Command2");
    QTRY_VERIFY(!p.reglages->sorties());
    QCOMPARE(p.v.SortieA[0].nom, std::string("Spot A0"));
    QCOMPARE(ctl<QCheckBox>(p.fenetre.get(), "Check1[0]")->text(), QString("Spot A0"));
    QVERIFY(!QFile::exists(config()));
    QCOMPARE(p.port.writes.size(), size_t(14));

    w = p.ouvrir("Command2");
    QCOMPARE(ctl<QLineEdit>(w, "Text1[0]")->text(), QString("Spot A0"));
    QVERIFY(ctl<QCheckBox>(w, "Check2[3]")->isChecked());
    // Only the flag that was ticked comes back; its neighbour stays clear.
    QVERIFY(!ctl<QCheckBox>(w, "Check2[2]")->isChecked());
    w->close();  // the close box is "Annuler"
    QTRY_VERIFY(!p.reglages->sorties());

    // "Initialisation" clears the flags: the next opening shows every box cleared.
    cliquer(p.fenetre.get(), "Command8");
    w = p.ouvrir("Command2");
    QVERIFY(!ctl<QCheckBox>(w, "Check2[3]")->isChecked());
}

void FenetresConfigurationTest::applyingButtonsAtOnceUnassignsAll() {
    {
        Programme p(dossier_->path());
        // The assignments are read from the window's combo boxes, not from the captions.
        QCOMPARE(p.legende(0), QString("Spot A0"));  // every button defaults to output A0
        QWidget* w = p.ouvrir("Command4");
        for (int i = 0; i < 5; ++i) {
            auto* c = ctl<QComboBox>(w, QStringLiteral("Combo1[%1]").arg(i));
            // Sixteen entries: the eight A outputs then the eight B outputs, so entry 8 is B0.
            QCOMPARE(c->count(), 16);
            // No entry is preselected, so applying the window untouched unassigns every button.
            QCOMPARE(c->currentIndex(), -1);
            QCOMPARE(c->currentText(), QString());
            QCOMPARE(c->itemText(8), QString("Spot B0"));
        }
        cliquer(w, "Command2");
        QTRY_VERIFY(!p.reglages->boutons());
        // In the running program an unassigned button shows a numbered placeholder caption.
        for (int k = 0; k < 5; ++k) QCOMPARE(p.legende(k), QStringLiteral("bouton %1").arg(k + 1));
        // Unassigned buttons are written as -1.
        QCOMPARE(lire(config()), QByteArray("[Boutons]\r\nBouton1=-1\r\nBouton2=-1\r\nBouton3=-1\r\nBouton4=-1\r\n"
                                            "Bouton5=-1\r\n"));
    }
    Programme p(dossier_->path());
    const QStringList integrees = {"Chenillard", "Slow", "Inversé", "Bouton 4", "Bouton 5"};
    // After the restart the -1 values give each button a built-in caption instead of the
    // placeholder seen before.
    for (int k = 0; k < 5; ++k) QCOMPARE(p.legende(k), integrees[k]);
}

void FenetresConfigurationTest::chosenEntriesSaveTheirOutputNumber() {
    // Seeds custom names for B0 and B7 so the captions show that a button follows its output's
    // name.
    ecrire(config(), "[Sorties]\r\nB 0=Laser\r\nB 7=Stroboscope\r\n");
    {
        Programme p(dossier_->path());
        QWidget* w = p.ouvrir("Command4");
        // Entry 8 is B0 ("Laser"), entry 15 is B7 ("Stroboscope") and entry 0 is A0; Combo1[1] is
        // left unset and so saved as -1, captioned "bouton 2".
        ctl<QComboBox>(w, "Combo1[0]")->setCurrentIndex(8);
        ctl<QComboBox>(w, "Combo1[2]")->setCurrentIndex(8);
        ctl<QComboBox>(w, "Combo1[4]")->setCurrentIndex(15);
        ctl<QComboBox>(w, "Combo1[3]")->setCurrentIndex(0);
        cliquer(w, "Command2");
        const QStringList attendues = {"Laser", "bouton 2", "Laser", "Spot A0", "Stroboscope"};
        for (int k = 0; k < 5; ++k) QCOMPARE(p.legende(k), attendues[k]);
        // The [Boutons] section is appended after the [Sorties] section already in the file, which
        // is left in place.
        QVERIFY(lire(config()).endsWith("[Boutons]\r\nBouton1=8\r\nBouton2=-1\r\nBouton3=8\r\nBouton4=0\r\n"
                                        "Bouton5=15\r\n"));
    }
    Programme p(dossier_->path());
    // At the restart the unassigned second button takes its built-in caption, "Slow", not the
    // placeholder.
    const QStringList attendues = {"Laser", "Slow", "Laser", "Spot A0", "Stroboscope"};
    for (int k = 0; k < 5; ++k) QCOMPARE(p.legende(k), attendues[k]);
}

void FenetresConfigurationTest::optionsApplyRewritesKeysAndSetsChaserPeriod() {
    const QString modes = disque_->filePath("musique");
    ecrire(modes + "/fete.lum", "");
    // The file holds no fichierLUM key yet; the one chosen below must be added by the options
    // window's "Appliquer".
    ecrire(config(), ("[Options]\r\nTemps_timer=150\r\nrepertoire=" + modes + "\r\n").toUtf8());
    Programme p(dossier_->path());
    // A mode chosen on the main window since the last save reaches the file at the next "Appliquer".
    auto* liste = ctl<ListeFichiers>(p.fenetre.get(), "File1");
    QCOMPARE(liste->count(), 1);
    // A double click on the main window's file list chooses the mode file without saving it.
    doubleCliquer(liste->viewport(), liste->visualItemRect(liste->item(0)).center());
    QCOMPARE(p.v.fichierLUM, std::string("fete.lum"));
    // 30 ms is the chaser period before any option is applied.
    QCOMPARE(p.timer("Timer2")->interval(), 30);

    QWidget* w = p.ouvrir("Command7");
    QCOMPARE(ctl<QLineEdit>(w, "Text1")->text(), QString("150"));
    QCOMPARE(ctl<QLineEdit>(w, "Text2")->text(), modes);
    QCOMPARE(ctl<QLineEdit>(w, "Text3")->text(), QString("30"));  // the period in force
    // Counts list refreshes from the run: one is expected per accepted "Appliquer".
    QSignalSpy listes(p.marche.get(), &Marche::listesActualisees);
    taper(w, "Text3", "60");
    cliquer(w, "Command1");
    // The chaser period takes effect at once, yet the chaser timer is not started by it.
    QCOMPARE(p.timer("Timer2")->interval(), 60);
    QVERIFY(!p.timer("Timer2")->isEnabled());
    QCOMPARE(listes.size(), 1);
    // Keys are rewritten in a fixed order, the mode chosen on the main window last.
    QCOMPARE(lire(config()),
             ("[Options]\r\nTemps_timer=150\r\nrepertoire=" + modes + "\r\nfichierLUM=fete.lum\r\n").toUtf8());
    QTRY_VERIFY(!p.reglages->options());

    // The chaser box shows the period applied last; the refresh period reaches the timer at the
    // next start.
    w = p.ouvrir("Command7");
    taper(w, "Text3", "100");
    taper(w, "Text1", "250");
    cliquer(w, "Command1");
    QCOMPARE(p.timer("Timer2")->interval(), 100);
    QTRY_VERIFY(!p.reglages->options());
    w = p.ouvrir("Command7");
    QCOMPARE(ctl<QLineEdit>(w, "Text3")->text(), QString("100"));
    QCOMPARE(ctl<QLineEdit>(w, "Text1")->text(), QString("250"));
    // Command3 starts the run, which gives Timer1 the refresh period, and the second press stops
    // it again.
    cliquer(p.fenetre.get(), "Command3");
    QCOMPARE(p.timer("Timer1")->interval(), 250);
    cliquer(p.fenetre.get(), "Command3");
}

namespace {

// The lamp outputs opened by the program, as doubles that remember their settings and their closing.
struct Sorties {
    // Each opened output remembers the settings it was opened with and counts its own destruction
    // through the shared counter.
    struct Ouverte : RecordingPort {
        Ouverte(ReglagesPort r, int& fermees) : reglages(std::move(r)), fermees_(fermees) {}
        ~Ouverte() override { ++fermees_; }
        ReglagesPort reglages;
        int& fermees_;
    };
    // The factory runs at each PortCommutable::ouvrir, handing ownership of the new output to it
    // while keeping a plain pointer to the latest one for the checks.
    PortCommutable commutable{[this](const ReglagesPort& r) {
        auto sortie = std::make_unique<Ouverte>(r, fermees);
        derniere = sortie.get();
        ++ouvertes;
        return sortie;
    }};
    Ouverte* derniere = nullptr;
    int ouvertes = 0;
    int fermees = 0;
};

}  // namespace

void FenetresConfigurationTest::lampOutputAppliedDuringARunSwitchesToOlaAtOnce() {
    const QByteArray avant = "[Options]\r\nTemps_timer=20\r\n";
    ecrire(config(), avant);
    Sorties sorties;
    Programme p(dossier_->path(), {QStringLiteral("/")}, &sorties.commutable);
    // The callback the lamp-output window calls on "Appliquer"; it reopens the switchable output
    // with the new settings.
    p.reglages->setSortieAppliquee([&](const ReglagesPort& r) { sorties.commutable.ouvrir(r); });
    // Without a [Port] section the settings read from the file give the parallel port, which the
    // next check shows.
    sorties.commutable.ouvrir(ChargerPort(config().toStdString()));
    QCOMPARE(sorties.derniere->reglages.sortie, ReglagesPort::Sortie::Parallele);
    Sorties::Ouverte* parallele = sorties.derniere;

    // Opened before the run (the settings buttons rest while it runs), applied during it.
    QWidget* w = p.ouvrir("Sortie des lampes");
    QVERIFY(w);
    QVERIFY(!ctl(w, "Text5")->isEnabled());  // the fade belongs to OLA
    cliquer(p.fenetre.get(), "Command3");
    QVERIFY(p.v.enMarche);
    // Polls until the run has written to the parallel port, so the switch below happens mid-run.
    QTRY_VERIFY(!parallele->writes.empty());

    // The wide OLA option is clicked on its caption; choosing it enables the fade box and disables
    // the parallel device box.
    choisir(w, "Option1[1]");
    QVERIFY(ctl(w, "Text5")->isEnabled());
    QVERIFY(!ctl(w, "Text1")->isEnabled());
    cliquer(w, "Check1");
    taper(w, "Text5", "300");
    taper(w, "Text3", "5");
    cliquer(w, "Command1");
    QTRY_VERIFY(!p.reglages->sortieDesLampes());

    // One opening at the start plus one at "Appliquer".
    QCOMPARE(sorties.ouvertes, 2);
    QCOMPARE(sorties.fermees, 1);  // the parallel port is closed, not left beside
    ReglagesPort attendu;
    attendu.sortie = ReglagesPort::Sortie::Ola;
    attendu.canal = 5;
    attendu.niveaux = true;
    attendu.descente = 300;
    // The comparison covers every field, so all settings left untouched must still equal a
    // default-constructed ReglagesPort.
    QVERIFY(sorties.derniere->reglages == attendu);
    // The run goes on into the new output, with the levels of each sequence.
    QTRY_VERIFY(sorties.derniere->writes.size() >= 16);
    QVERIFY(!sorties.derniere->niveauxRecus.empty());
    QVERIFY(p.v.enMarche);
    // Only the [Port] section is appended, holding the four keys the window changed or chose; the
    // earlier options stay byte for byte.
    QCOMPARE(lire(config()), avant + "[Port]\r\nSortie=ola\r\nCanal=5\r\nNiveaux=1\r\nDescente=300\r\n");
    for (const auto& m : p.messages.boxes) QVERIFY2(m.genre == "signaler", qPrintable(m.texte));  // silence told once
    // Stops the run before a second program is started on the same folder.
    cliquer(p.fenetre.get(), "Command3");
    // The next start reads the same settings back into the window.
    Programme suivant(dossier_->path());
    w = suivant.ouvrir("Sortie des lampes");
    QVERIFY(ctl<QRadioButton>(w, "Option1[1]")->isChecked());
    QVERIFY(ctl<QCheckBox>(w, "Check1")->isChecked());
    QCOMPARE(ctl<QLineEdit>(w, "Text5")->text(), QString("300"));
}

void FenetresConfigurationTest::lampOutputRefusesBadValuesNamingTheFieldAndCancelChangesNothing_data() {
    QTest::addColumn<QString>("champ");
    QTest::addColumn<QString>("saisie");
    QTest::addColumn<QString>("message");
    QTest::newRow("no device") << "Text1" << " " << "Peripherique";
    // The universe takes the whole unsigned 32-bit range, so -1 falls outside it.
    QTest::newRow("universe") << "Text2" << "-1" << "Univers doit être un nombre entier, de 0 à 4294967295.";
    // The channel range ends at 497, so 498 is refused while 0 is caught by the lower bound in the
    // next row.
    QTest::newRow("channel past the end") << "Text3" << "498" << "de 1 à 497";
    QTest::newRow("channel zero") << "Text3" << "0" << "Canal";
    // 65536 is one past the largest TCP port number.
    QTest::newRow("olad's port") << "Text4" << "65536" << "PortOLA (le port des clients de olad) doit être";
    QTest::newRow("fade too long") << "Text5" << "10001"
                                   << "Descente doit être un nombre entier de millisecondes, de 0 à 10000.";
    // Letter O in place of zeros must be refused rather than read as a partial number.
    QTest::newRow("fade in letters") << "Text5" << "3OO" << "Descente";
}

void FenetresConfigurationTest::lampOutputRefusesBadValuesNamingTheFieldAndCancelChangesNothing() {
    QFETCH(QString, champ);
    QFETCH(QString, saisie);
    QFETCH(QString, message);
    const QByteArray avant = "[Port]\r\nSortie=ola\r\n";
    // The file starts on OLA, so the parallel device box is disabled until the parallel option is
    // chosen.
    ecrire(config(), avant);
    Sorties sorties;
    Programme p(dossier_->path(), {QStringLiteral("/")}, &sorties.commutable);
    p.reglages->setSortieAppliquee([&](const ReglagesPort& r) { sorties.commutable.ouvrir(r); });
    QWidget* w = p.ouvrir("Sortie des lampes");
    // Text1 is disabled while OLA is chosen, so the parallel option is picked first to make a
    // blank device reachable.
    if (champ == "Text1") choisir(w, "Option1[0]");
    taper(w, champ, saisie);
    cliquer(w, "Command1");
    QCOMPARE(p.messages.boxes.size(), 1);
    QVERIFY2(p.messages.boxes[0].texte.contains(message), qPrintable(p.messages.boxes[0].texte));
    QCOMPARE(p.messages.boxes[0].titre, QString("Sortie des lampes"));
    QVERIFY(w->isVisible());
    // Focus is put back on the refused field so the operator can correct it.
    QCOMPARE(w->focusWidget(), ctl(w, champ));
    // A refused value opens no output and writes nothing.
    QCOMPARE(sorties.ouvertes, 0);
    QCOMPARE(lire(config()), avant);

    // "Annuler" leaves the output and the file as they were.
    choisir(w, "Option1[0]");
    QVERIFY(ctl<QRadioButton>(w, "Option1[0]")->isChecked());
    cliquer(w, "Command2");
    QTRY_VERIFY(!p.reglages->sortieDesLampes());
    QCOMPARE(sorties.ouvertes, 0);
    QCOMPARE(lire(config()), avant);
}

void FenetresConfigurationTest::optionsStoreTheSoundAnalysis() {
    // The file has no [Analyse] section, so the analysis starts at its defaults.
    const QByteArray avant = "[Options]\r\nTemps_timer=150\r\nrepertoire=" + dossier_->path().toUtf8() + "\r\nfichierLUM=\r\n";
    ecrire(config(), avant);
    {
        Programme p(dossier_->path());
        QWidget* w = p.ouvrir("Command7");
        QVERIFY(ctl<QRadioButton>(w, "Option1[0]")->isChecked());
        QVERIFY(!ctl<QCheckBox>(w, "Check1")->isChecked());
        QVERIFY(!ctl<QCheckBox>(w, "Check2")->isChecked());
        // Applied untouched, a file without the section stays as it was.
        cliquer(w, "Command1");
        // Applied untouched, no [Analyse] section is added with default values, and the rest is
        // rewritten unchanged.
        QCOMPARE(lire(config()), avant);
        QTRY_VERIFY(!p.reglages->options());

        w = p.ouvrir("Command7");
        cliquer(w, "Option1[1]");
        cliquer(w, "Check1");
        cliquer(w, "Check2");
        cliquer(w, "Command2");  // "Annuler"
        // "Annuler" leaves the analysis settings at their default-constructed value.
        QCOMPARE(p.v.analyse, ReglagesAnalyse{});
        QTRY_VERIFY(!p.reglages->options());

        w = p.ouvrir("Command7");
        QVERIFY(ctl<QRadioButton>(w, "Option1[0]")->isChecked());
        cliquer(w, "Option1[1]");
        cliquer(w, "Check1");
        cliquer(w, "Check2");
        cliquer(w, "Command1");
        QCOMPARE(p.v.analyse, (ReglagesAnalyse{true, true, true}));
        // The three choices are written as 1 under [Analyse] after the existing sections.
        QCOMPARE(lire(config()), avant + "[Analyse]\r\nBandes=1\r\nGainAuto=1\r\nRythme=1\r\n");
    }
    // The next start shows them again.
    Programme p(dossier_->path());
    QWidget* w = p.ouvrir("Command7");
    QVERIFY(ctl<QRadioButton>(w, "Option1[1]")->isChecked());
    QVERIFY(ctl<QCheckBox>(w, "Check1")->isChecked());
    QVERIFY(ctl<QCheckBox>(w, "Check2")->isChecked());
}

// The mode editor's "Add" changes the save folder while the options window is open.
void FenetresConfigurationTest::optionsShowAFolderChangedElsewhere() {
    const QString modes = disque_->filePath("musique"), soirees = disque_->filePath("musique/soirees");
    ecrire(config(), ("[Options]\r\nTemps_timer=150\r\nrepertoire=" + modes + "\r\n").toUtf8());
    Programme p(dossier_->path());
    QWidget* w = p.ouvrir("Command7");
    // Stands in for the other window's change: the folder is changed in the model and the lists
    // refreshed, while the options window is open.
    p.v.repertoire = soirees.toStdString();
    p.marche->ActualiserListes();
    // An untouched folder box follows the refresh.
    QCOMPARE(ctl<QLineEdit>(w, "Text2")->text(), soirees);
    cliquer(w, "Command1");
    QCOMPARE(p.v.repertoire, soirees.toStdString());
    QVERIFY(lire(config()).contains(("repertoire=" + soirees + "\r\n").toUtf8()));

    // A folder the operator typed stays what they typed; a folder too long to keep is refused.
    w = p.ouvrir("Command7");
    taper(w, "Text2", modes);
    p.v.repertoire = "/ailleurs";
    p.marche->ActualiserListes();
    // Once the operator has typed in the box, a refresh no longer overwrites it.
    QCOMPARE(ctl<QLineEdit>(w, "Text2")->text(), modes);
    // One slash plus 255 letters makes a 256-character path, one past the 255 that the message
    // names.
    const QString long_ = "/" + QString(255, QLatin1Char('d'));
    taper(w, "Text2", long_);
    cliquer(w, "Command1");
    QVERIFY(w->isVisible());
    QCOMPARE(p.messages.boxes.size(), 1);
    QVERIFY(p.messages.boxes[0].texte.contains("255"));
    // The refused apply leaves the folder set by the last refresh.
    QCOMPARE(p.v.repertoire, std::string("/ailleurs"));
    taper(w, "Text2", modes);
    cliquer(w, "Command1");
    QCOMPARE(p.v.repertoire, modes.toStdString());
}

void FenetresConfigurationTest::badPeriodsAreRefused_data() {
    QTest::addColumn<QString>("rafraichissement");
    QTest::addColumn<QString>("chenillard");
    QTest::addColumn<QString>("message");
    // Refresh periods run from 1 to 32767 ms, the chaser period from 1 to 65535 ms; these are the
    // exact messages shown.
    const QString r = "Le temps de rafraichissement doit être un nombre entier de millisecondes, de 1 à 32767.";
    const QString c =
        "Le temps de rafraichissement chenillard doit être un nombre entier de millisecondes, de 1 à 65535.";
    QTest::newRow("letters") << "abc" << "60" << r;
    QTest::newRow("empty") << "" << "60" << r;
    QTest::newRow("blanks") << "   " << "60" << r;
    QTest::newRow("fraction") << "12.5" << "60" << r;
    QTest::newRow("comma") << "12,5" << "60" << r;
    QTest::newRow("negative") << "-5" << "60" << r;
    QTest::newRow("plus sign") << "+5" << "60" << r;
    QTest::newRow("zero") << "0" << "60" << r;
    QTest::newRow("above 16 bits") << "32768" << "60" << r;
    QTest::newRow("huge") << "99999999999" << "60" << r;
    QTest::newRow("inner blank") << "2 00" << "60" << r;
    // Digits from another script are refused even though they are digits, so only ASCII digits are
    // read.
    QTest::newRow("other digits") << "٢٠٠" << "60" << r;
    QTest::newRow("chaser too large") << "200" << "65536" << c;
    QTest::newRow("chaser zero") << "200" << "0" << c;
    QTest::newRow("chaser letters") << "200" << "6O" << c;
    QTest::newRow("chaser negative") << "200" << "-60" << c;
    // Both fields are bad, and the refresh period is checked first, so its message is the one
    // shown.
    QTest::newRow("both bad: refresh first") << "x" << "y" << r;
}

void FenetresConfigurationTest::badPeriodsAreRefused() {
    QFETCH(QString, rafraichissement);
    QFETCH(QString, chenillard);
    QFETCH(QString, message);
    Programme p(dossier_->path());
    QWidget* w = p.ouvrir("Command7");
    taper(w, "Text1", rafraichissement);
    taper(w, "Text3", chenillard);
    // The folder is changed too, to show that a refused period stops the whole apply: no field is
    // taken partly.
    taper(w, "Text2", "/ailleurs");
    QSignalSpy listes(p.marche.get(), &Marche::listesActualisees);
    cliquer(w, "Command1");
    QCOMPARE(p.messages.boxes.size(), 1);
    QCOMPARE(p.messages.boxes[0].texte, message);
    QCOMPARE(p.messages.boxes[0].titre, QString("Options"));
    QVERIFY(w->isVisible());
    // 200 is the refresh period in force before the apply, left as it was.
    QCOMPARE(p.v.Temps_timer, Entier(200));
    QCOMPARE(p.v.repertoire, dossier_->path().toStdString());
    QCOMPARE(p.timer("Timer2")->interval(), 30);
    QCOMPARE(listes.size(), 0);
    QVERIFY(!QFile::exists(config()));
}

void FenetresConfigurationTest::goodPeriodsAreTakenWithoutBlanks_data() {
    QTest::addColumn<QString>("rafraichissement");
    QTest::addColumn<QString>("chenillard");
    QTest::addColumn<int>("periode");
    QTest::addColumn<int>("periodeChenillard");
    // Blanks and tabs around the number are dropped before it is read.
    QTest::newRow("blanks around") << " 250 " << "\t75  " << 250 << 75;
    QTest::newRow("largest") << "32767" << "65535" << 32767 << 65535;
    // Leading zeros are accepted, so "001" reads as 1 and is written back as "1".
    QTest::newRow("smallest, leading zeros") << "001" << "0001" << 1 << 1;
}

void FenetresConfigurationTest::goodPeriodsAreTakenWithoutBlanks() {
    QFETCH(QString, rafraichissement);
    QFETCH(QString, chenillard);
    QFETCH(int, periode);
    QFETCH(int, periodeChenillard);
    Programme p(dossier_->path());
    QWidget* w = p.ouvrir("Command7");
    // setText puts the values in directly, tabs included, without going through key events.
    ctl<QLineEdit>(w, "Text1")->setText(rafraichissement);
    ctl<QLineEdit>(w, "Text3")->setText(chenillard);
    cliquer(w, "Command1");
    QVERIFY(p.messages.boxes.isEmpty());
    QCOMPARE(int(p.v.Temps_timer), periode);
    QCOMPARE(p.timer("Timer2")->interval(), periodeChenillard);
    // The file holds the trimmed number, e.g. " 250 " is saved as "Temps_timer=250".
    QVERIFY(lire(config()).contains(QStringLiteral("Temps_timer=%1\r\n").arg(periode).toLatin1()));
}

void FenetresConfigurationTest::chosenDeviceIsOpenedAtNextStart() {
    Programme p(dossier_->path());
    QWidget* w = p.ouvrir("Command7");
    auto* cartes = ctl<QComboBox>(w, "DevicesBox");
    // The output-only card is left out of the box, which shows two of the three cards.
    QCOMPARE(cartes->count(), 2);
    QCOMPARE(cartes->itemText(1), QString("Ligne"));
    cartes->setFocus();
    // Down on a focused combo box moves to the next entry without opening its list.
    QTest::keyClick(cartes, Qt::Key_Down);
    QCOMPARE(cartes->currentIndex(), 1);
    cliquer(w, "Command2");  // "Annuler" does not undo the choice of device
    QTRY_VERIFY(!p.reglages->options());
    cliquer(p.fenetre.get(), "Command3");
    QCOMPARE(p.entree.openedDevices, std::vector<int>{2});  // "Ligne" is device 2
    cliquer(p.fenetre.get(), "Command3");
    w = p.ouvrir("Command7");
    // The next opening of the options shows the device chosen before "Annuler".
    QCOMPARE(ctl<QComboBox>(w, "DevicesBox")->currentIndex(), 1);
}

void FenetresConfigurationTest::appliedDeviceIsChosenByNameAtTheNextStart() {
    {
        Programme p(dossier_->path());
        QWidget* w = p.ouvrir("Command7");
        auto* cartes = ctl<QComboBox>(w, "DevicesBox");
        cartes->setFocus();
        QTest::keyClick(cartes, Qt::Key_Down);
        cliquer(w, "Command1");
        // The card is saved by its name, not by its position, so the file survives a change in the
        // device list.
        QVERIFY(lire(config()).contains("Carte=Ligne\r\n"));
    }
    {
        // The next start finds it by its name, though the list has changed since.
        Programme p(dossier_->path());
        // The saved name is found again and selected as the box's second entry.
        QCOMPARE(p.marche->carteChoisie(), 1);
        cliquer(p.fenetre.get(), "Command3");
        QCOMPARE(p.entree.openedDevices, std::vector<int>{2});
        cliquer(p.fenetre.get(), "Command3");
        QVERIFY(p.messages.boxes.isEmpty());
    }
    // Unplugged: the first card, and one notice at the first "Lancement" naming the missing one.
    ecrire(config(), "[Options]\r\nCarte=Carte USB\r\n");
    Programme p(dossier_->path());
    // With the saved card missing, the box falls back to its first entry.
    QCOMPARE(p.marche->carteChoisie(), 0);
    for (int i = 0; i < 2; ++i) {
        cliquer(p.fenetre.get(), "Command3");
        cliquer(p.fenetre.get(), "Command3");
    }
    // Two starts and stops open the fallback device, number 1, each time.
    QCOMPARE(p.entree.openedDevices, (std::vector<int>{1, 1}));
    // The missing card is reported once in the program's life, not at every start.
    QCOMPARE(p.messages.boxes.size(), 1);
    QCOMPARE(p.messages.boxes[0].genre, QString("signaler"));
    QVERIFY(p.messages.boxes[0].texte.contains("« Carte USB »"));
    QVERIFY(p.messages.boxes[0].texte.contains("« Micro »"));
    // The missing card's name stays in the file, so it is chosen again once it is back.
    QCOMPARE(lire(config()), QByteArray("[Options]\r\nCarte=Carte USB\r\n"));
}

void FenetresConfigurationTest::savedCardPluggedInLaterIsChosen_data() {
    QTest::addColumn<bool>("parLesOptions");
    QTest::newRow("at the next Lancement") << false;
    QTest::newRow("at the next opening of the options") << true;
}

// A saved card missing at the start and plugged in since is chosen again, unless another was applied.
void FenetresConfigurationTest::savedCardPluggedInLaterIsChosen() {
    QFETCH(bool, parLesOptions);
    ecrire(config(), "[Options]\r\nCarte=Carte USB\r\n");
    Programme p(dossier_->path());
    QCOMPARE(p.marche->carteChoisie(), 0);
    // Added as the fourth card, so it opens as device 3.
    p.cartes.list.push_back({"Carte USB", true});  // device 3
    if (parLesOptions) {
        QWidget* w = p.ouvrir("Command7");
        // Opening the options finds the card that came back and selects it.
        QCOMPARE(ctl<QComboBox>(w, "DevicesBox")->currentText(), QString("Carte USB"));
        cliquer(w, "Command2");
        QTRY_VERIFY(!p.reglages->options());
    }
    cliquer(p.fenetre.get(), "Command3");
    cliquer(p.fenetre.get(), "Command3");
    QCOMPARE(p.entree.openedDevices, std::vector<int>{3});
    QVERIFY(p.messages.boxes.isEmpty());  // nothing missing to tell
    // Looked for while it was missing only: a listing that looks for new devices costs more.
    QCOMPARE(p.cartes.recherches, 1);
    cliquer(p.fenetre.get(), "Command3");
    cliquer(p.fenetre.get(), "Command3");
    QCOMPARE(p.cartes.recherches, 1);
    // Choosing the returned card writes nothing: the file already names it.
    QCOMPARE(lire(config()), QByteArray("[Options]\r\nCarte=Carte USB\r\n"));

    // Another card applied while the saved one was missing is kept when the old one comes back.
    ecrire(config(), "[Options]\r\nCarte=Carte USB\r\n");
    Programme q(dossier_->path());
    QWidget* w = q.ouvrir("Command7");
    auto* cartes = ctl<QComboBox>(w, "DevicesBox");
    cartes->setFocus();
    QTest::keyClick(cartes, Qt::Key_Down);
    // Applies "Ligne" while the saved card is missing, which rewrites the file with the new
    // choice.
    cliquer(w, "Command1");
    QVERIFY(lire(config()).contains("Carte=Ligne\r\n"));
    q.cartes.list.push_back({"Carte USB", true});
    cliquer(q.fenetre.get(), "Command3");
    // The card applied last wins over the one that came back.
    QCOMPARE(q.entree.openedDevices, std::vector<int>{2});
}

void FenetresConfigurationTest::pickedFolderThenCancelLeavesSaveFolder() {
    // Two drives: the root and the fake drive, which holds the working directory set by init.
    Programme p(dossier_->path(), {"/", disque_->path()});
    QWidget* options = p.ouvrir("Command7");
    cliquer(options, "Command3");
    frmFolder* picker = p.reglages->selecteurDossier();
    QVERIFY(picker && picker->isVisible());
    QVERIFY(options->isVisible());
    auto* drv = ctl<QComboBox>(picker, "drv");
    // The picker starts on the drive that holds the current folder.
    QCOMPARE(drv->currentText(), disque_->path());
    auto* fld = ctl<ListeDossiers>(picker, "fld");
    QCOMPARE(fld->chemin(), disque_->path());

    const QString soirees = disque_->filePath("musique/soirees");
    ouvrirDossier(fld, disque_->filePath("musique"));
    ouvrirDossier(fld, soirees);
    QCOMPARE(fld->chemin(), soirees);
    // A single click only highlights: the folder handed over is the one the list has open.
    fld->setCurrentRow(0);
    // Clicking an entry highlights it without opening it, so the list's open folder is still
    // musique/soirees.
    QTest::mouseClick(fld->viewport(), Qt::LeftButton, {}, fld->visualItemRect(fld->item(0)).center());
    cliquer(picker, "cmdOK");
    QVERIFY(!picker->isVisible());
    QCOMPARE(p.reglages->selecteurDossier(), picker);  // hidden, not destroyed
    QCOMPARE(ctl<QLineEdit>(options, "Text2")->text(), soirees);

    cliquer(options, "Command2");
    // "Annuler" on the options window drops the folder handed over by the picker, and nothing is
    // saved.
    QCOMPARE(p.v.repertoire, dossier_->path().toStdString());
    QVERIFY(!QFile::exists(config()));
}

void FenetresConfigurationTest::pickerAppliedWithOptionsClosedCreatesItHidden() {
    ecrire(disque_->filePath("bal.lum"), "");
    Programme p(dossier_->path(), {"/", disque_->path()});
    QWidget* options = p.ouvrir("Command7");
    // Typed into the options window that is then cancelled, so the value must not reappear.
    taper(options, "Text1", "300");  // lost with the window
    cliquer(options, "Command3");
    cliquer(options, "Command2");
    QTRY_VERIFY(!p.reglages->options());

    // Without browsing, the picker hands over the program's current folder.
    QTest::keyClick(p.reglages->selecteurDossier(), Qt::Key_Return);
    QVERIFY(p.reglages->options());
    // A new options window is created to take the folder, but it stays hidden until asked for.
    QVERIFY(!p.reglages->options()->isVisible());
    QWidget* cachee = p.reglages->options();
    options = p.ouvrir("Command7");
    QCOMPARE(options, cachee);
    QCOMPARE(ctl<QLineEdit>(options, "Text2")->text(), disque_->path());
    // The recreated window holds the period in force, 200, not the 300 typed into the cancelled
    // one.
    QCOMPARE(ctl<QLineEdit>(options, "Text1")->text(), QString("200"));
    cliquer(options, "Command1");
    QCOMPARE(p.v.repertoire, disque_->path().toStdString());
    // Applying the folder refreshes the main window's mode list from the new folder.
    QCOMPARE(ctl<ListeFichiers>(p.fenetre.get(), "File1")->item(0)->text(), QString("bal.lum"));
}

void FenetresConfigurationTest::hiddenPickerKeepsItsFolderAndCloseBoxStartsAfresh() {
    Programme p(dossier_->path(), {"/", disque_->path()});
    QWidget* options = p.ouvrir("Command7");
    cliquer(options, "Command3");
    frmFolder* picker = p.reglages->selecteurDossier();
    ouvrirDossier(ctl<ListeDossiers>(picker, "fld"), disque_->filePath("photos"));
    // cmdCancel hides the picker and hands no folder to the options window.
    cliquer(picker, "cmdCancel");
    QVERIFY(!picker->isVisible());
    QCOMPARE(ctl<QLineEdit>(options, "Text2")->text(), dossier_->path());

    cliquer(options, "Command3");
    QCOMPARE(p.reglages->selecteurDossier(), picker);
    QVERIFY(picker->isVisible());
    // The hidden picker reopens on the folder it had open, not where it started.
    QCOMPARE(picker->dossier(), disque_->filePath("photos"));
    QTest::keyClick(picker, Qt::Key_Escape);  // Escape is "Annuler"
    QVERIFY(!picker->isVisible());
    QCOMPARE(p.reglages->selecteurDossier(), picker);

    cliquer(options, "Command3");
    // Unlike cmdCancel and Escape, the close box destroys the picker.
    picker->close();  // the close box destroys it
    QTRY_VERIFY(!p.reglages->selecteurDossier());
    QCOMPARE(ctl<QLineEdit>(options, "Text2")->text(), dossier_->path());
    cliquer(options, "Command3");
    QVERIFY(p.reglages->selecteurDossier());
    // A picker created afresh starts again at the current folder, the fake drive's root.
    QCOMPARE(p.reglages->selecteurDossier()->dossier(), disque_->path());
}

void FenetresConfigurationTest::unreadableDriveKeepsThePreviousOne() {
    QTemporaryDir autre;
    QVERIFY(QDir(autre.path()).mkpath("cle"));
    // Never created, so this drive cannot be read.
    const QString perdu = disque_->filePath("partage-perdu");
    Programme p(dossier_->path(), {"/", disque_->path(), perdu, autre.path()});
    cliquer(p.ouvrir("Command7"), "Command3");
    frmFolder* picker = p.reglages->selecteurDossier();
    auto* drv = ctl<QComboBox>(picker, "drv");
    auto* fld = ctl<ListeDossiers>(picker, "fld");
    ouvrirDossier(fld, disque_->filePath("photos"));

    // Entry 2 is the unreadable drive; choosing it shows the message and puts the previous drive
    // back.
    drv->setCurrentIndex(2);
    QCOMPARE(p.messages.boxes.size(), 1);
    QCOMPARE(p.messages.boxes[0].texte, QStringLiteral("Le lecteur « %1 » ne peut pas être lu. Le lecteur « %2 » "
                                                       "reste choisi.")
                                            .arg(perdu, disque_->path()));
    QCOMPARE(p.messages.boxes[0].titre, QString("Sélection du repertoire"));
    QCOMPARE(drv->currentIndex(), 1);
    QCOMPARE(fld->chemin(), disque_->filePath("photos"));

    // Another drive opens at its root; coming back finds the folder left open there.
    drv->setCurrentIndex(3);
    // A drive chosen for the first time opens at its root.
    QCOMPARE(fld->chemin(), autre.path());
    ouvrirDossier(fld, autre.filePath("cle"));
    drv->setCurrentIndex(1);
    // Each drive remembers the folder left open on it when another drive was chosen.
    QCOMPARE(fld->chemin(), disque_->filePath("photos"));
    drv->setCurrentIndex(3);
    QCOMPARE(fld->chemin(), autre.filePath("cle"));
    // Changing between readable drives adds no message.
    QCOMPARE(p.messages.boxes.size(), 1);
}

void FenetresConfigurationTest::failedSaveKeepsTheWindowAndItsEdits_data() {
    QTest::addColumn<QString>("bouton");
    QTest::addColumn<QString>("appliquer");
    QTest::addColumn<QString>("champ");
    QTest::newRow("outputs") << "Command2" << "Command1" << "Text1[0]";
    // The buttons window has no text field to edit, so it is applied untouched.
    QTest::newRow("buttons") << "Command4" << "Command2" << "";
    QTest::newRow("options") << "Command7" << "Command1" << "Text2";
}

void FenetresConfigurationTest::failedSaveKeepsTheWindowAndItsEdits() {
    QFETCH(QString, bouton);
    QFETCH(QString, appliquer);
    QFETCH(QString, champ);
    // A folder with the file's name makes writing Config.ini fail.
    QVERIFY(QDir(dossier_->path()).mkdir("Config.ini"));  // cannot be replaced by a file
    Programme p(dossier_->path());
    QWidget* w = p.ouvrir(bouton);
    if (!champ.isEmpty()) taper(w, champ, "/nouveau");
    cliquer(w, appliquer);
    QCOMPARE(p.messages.boxes.size(), 1);
    QVERIFY2(p.messages.boxes[0].texte.startsWith("Impossible d'enregistrer " + config()),
             qPrintable(p.messages.boxes[0].texte));
    // The failure is reported under the title of the window that tried to save.
    QCOMPARE(p.messages.boxes[0].titre, w->windowTitle());
    QVERIFY(w->isVisible());
    // The failed save keeps the typed value in the box, so the operator can retry without typing
    // it again.
    if (!champ.isEmpty()) QCOMPARE(ctl<QLineEdit>(w, champ)->text(), QString("/nouveau"));
}

void FenetresConfigurationTest::drivesFromTheMountTable_data() {
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QString>("personnel");
    QTest::addColumn<QStringList>("attendus");
    QTest::newRow("desktop") << QByteArray("/dev/nvme0n1p2 / ext4 rw 0 0\n"
                                           "proc /proc proc rw 0 0\n"
                                           "sysfs /sys sysfs rw 0 0\n"
                                           "cgroup2 /sys/fs/cgroup cgroup2 rw 0 0\n"
                                           "/dev/nvme0n1p1 /boot/efi vfat rw 0 0\n"
                                           "tmpfs /run/user/1000 tmpfs rw 0 0\n"
                                           "portal /run/user/1000/doc fuse.portal rw 0 0\n"
                                           "/dev/loop3 /snap/core/1 squashfs ro 0 0\n"
                                           "/dev/sdc1 /media/anne/CLE\\040USB vfat rw 0 0\n"
                                           "/dev/sdd1 /run/media/anne/DISQUE ext4 rw 0 0\n"
                                           "//nas/partage /mnt/nas cifs rw 0 0\n"
                                           "nas:/export /home/anne/nas nfs4 rw 0 0\n"
                                           "/dev/sde1 /data xfs rw 0 0\n")
                             << "/home/anne"
                             << QStringList{"/", "/home/anne", "/media/anne/CLE USB", "/run/media/anne/DISQUE",
                                            "/mnt/nas", "/home/anne/nas", "/data"};
    // A container's table: the root is kept though it is an overlay, tmpfs and the mount on a
    // single file are dropped, and a mount point listed twice is kept once.
    QTest::newRow("container") << QByteArray("overlay / overlay rw 0 0\n"
                                             "tmpfs /dev tmpfs rw 0 0\n"
                                             "/dev/sda1 /etc/hosts ext4 rw 0 0\n"
                                             "/dev/sda1 /work ext4 rw 0 0\n"
                                             "/dev/sda1 /work ext4 rw 0 0\n")
                               << "/root" << QStringList{"/", "/root", "/work"};
    // An unreadable table still gives the root, and a home folder equal to the root is not listed
    // twice.
    QTest::newRow("no table, home is root") << QByteArray("garbage\n\n") << "/" << QStringList{"/"};
}

void FenetresConfigurationTest::drivesFromTheMountTable() {
    QFETCH(QByteArray, table);
    QFETCH(QString, personnel);
    QFETCH(QStringList, attendus);
    // The rows pin which entries are kept: the root first, the home folder second, then the kept
    // mount points in table order; pseudo filesystems, the boot partition, runtime and snap images
    // are dropped, and an escaped blank in a mount point becomes a space.
    QCOMPARE(lecteurs(table, personnel), attendus);
}

void FenetresConfigurationTest::driveOfAFolder() {
    const QStringList l = {"/", "/home/anne", "/home/anne/nas"};
    // The longest drive containing the folder wins: the nested mount beats its parent and the
    // root.
    QCOMPARE(lecteurDe(l, "/home/anne/nas/fetes"), QString("/home/anne/nas"));
    QCOMPARE(lecteurDe(l, "/home/anne"), QString("/home/anne"));
    // A folder whose name merely starts with a drive's name is not inside it, so only the root
    // matches, showing the match stops at a path separator.
    QCOMPARE(lecteurDe(l, "/home/annex"), QString("/"));
    // A relative path matches no drive, giving an empty string.
    QCOMPARE(lecteurDe({"/data"}, "relatif"), QString());
}

void FenetresConfigurationTest::remoteButtonAsksTheEntryPointForItsWindow() {
    Programme p(dossier_->path());
    // Counts the requests the settings windows send for the remote-control window.
    QSignalSpy demandes(p.reglages.get(), &FenetresConfiguration::telecommandeDemandee);
    QWidget* options = p.ouvrir("Command7");
    cliquer(options, "Command4");
    QCOMPARE(demandes.size(), 1);
    // Only a request: the options window stays as it was, nothing written.
    QVERIFY(options->isVisible());
    QVERIFY(!QFile::exists(config()));
}

// Only what a person reads follows the language: each window's "Appliquer" writes the same bytes
// in English as in French.
void FenetresConfigurationTest::savesAreTheSameInEveryLanguage() {
    const QString modes = disque_->filePath("musique");
    ecrire(modes + "/fete.lum", "");
    // Indexed by the bool below: 0 for French, 1 for English.
    QByteArray ecrit[2];
    for (const bool anglais : {false, true}) {
        // Rewritten at each pass, so both languages start from the same bytes.
        ecrire(config(), ("[Options]\r\nTemps_timer=150\r\nrepertoire=" + modes + "\r\n[Sorties]\r\nB 0=Laser\r\n").toUtf8());
        Traductions en(QStringLiteral("en"));
        // The English translation is installed only in the second pass.
        if (anglais) en.installer();
        Programme p(dossier_->path());
        // Checks that the language really changed the main window's captions before comparing the
        // saves.
        QCOMPARE(ctl<QPushButton>(p.fenetre.get(), "Command3")->text() == QStringLiteral("Lancement"), !anglais);
        cliquer(p.ouvrir("Command2"), "Command1");
        QWidget* boutons = p.ouvrir("Command4");
        ctl<QComboBox>(boutons, "Combo1[0]")->setCurrentIndex(8);
        ctl<QComboBox>(boutons, "Combo1[1]")->setCurrentIndex(0);
        cliquer(boutons, "Command2");
        QWidget* options = p.ouvrir("Command7");
        ctl<QComboBox>(options, "DevicesBox")->setCurrentIndex(1);
        ctl<QCheckBox>(options, "Check1")->setChecked(true);
        cliquer(options, "Command1");
        QTRY_VERIFY(!p.reglages->options());
        QWidget* lampes = p.ouvrir("Sortie des lampes");
        ctl<QRadioButton>(lampes, "Option1[1]")->setChecked(true);  // OLA: only a change is written to [Port]
        cliquer(lampes, "Command1");
        QTRY_VERIFY(!p.reglages->sortieDesLampes());
        QVERIFY(p.messages.boxes.isEmpty());
        // Read before the Programme and the translation go out of scope at the end of the pass.
        ecrit[anglais] = lire(config());
    }
    // Guards the comparison below: both files must hold every section written, or two equal but
    // incomplete saves would pass.
    QVERIFY(ecrit[0].contains("[Boutons]") && ecrit[0].contains("Carte=") && ecrit[0].contains("[Port]"));
    QCOMPARE(ecrit[1], ecrit[0]);
}

// Creates the application object the windows need and runs the private slots as tests.
QTEST_MAIN(FenetresConfigurationTest)
#include "FenetresConfigurationTest.moc"
