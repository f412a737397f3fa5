// The run built and driven with no window: what a box without a screen does, through the remote's door.
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "doubles/FakeAudio.h"
#include "doubles/RecordingPort.h"
#include "run/IMessages.h"
#include "run/Marche.h"

using namespace korvalen;
using namespace korvalen::test;

namespace {

struct MessagesNotes : IMessages {
    void afficher(const QString& texte, const QString&, Icone) override { textes << texte; }
    bool demander(const QString& texte, const QString&) override {
        textes << texte;
        return false;
    }
    void signaler(const QString& texte, const QString&) override { textes << texte; }
    QStringList textes;
};

struct Banc {
    Banc() {
        cartes.list = {{"Micro", true}};
        ecrire("fete.lum", "#TRUE#,#FALSE#\r\n2,40,");  // SortieA(0): active, sens(0)=2, seuil(0)=40
        ecrire("AUTRE.LUM", "\"vide\"\r\n");
        ecrire("notes.txt", "x");
    }
    void ecrire(const QString& nom, const QByteArray& contenu) {
        QFile f(dossier.filePath(nom));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(contenu);
    }
    QTemporaryDir dossier;
    Variables v;
    FakeAudioDeviceEnumerator cartes;
    FakeAudioInput entree;
    RecordingPort port;
    MessagesNotes messages;
    Marche m{v, cartes, entree, port, messages, Emplacements::ensemble(dossier.path().toStdString())};
};

}  // namespace

class MarcheSansFenetreTest : public QObject {
    Q_OBJECT
private slots:
    void modesByPositionAndByName();
    void aRemotePressReachesTheLiveButtonsAndTheLamps();
    void theChaserPeriodReadsBack();
};

// The run lists the save folder's modes itself: a remote chooses among them with no window.
void MarcheSansFenetreTest::modesByPositionAndByName() {
    Banc b;
    QSignalSpy charge(&b.m, &Marche::modeCharge);
    QVERIFY(b.m.demarrage());
    QCOMPARE(b.m.listeModes(), (QStringList{"AUTRE.LUM", "fete.lum"}));
    QVERIFY(b.m.choisirModeParPosition(1));
    QCOMPARE(b.v.fichierLUM, std::string("fete.lum"));
    QCOMPARE(b.v.SortieA[0].active, VRAI);
    QCOMPARE(b.v.SortieA[0].seuil[0], 40);
    QVERIFY(b.m.choisirModeParNom("AUTRE.LUM"));
    QCOMPARE(b.v.fichierLUM, std::string("AUTRE.LUM"));
    QVERIFY(b.m.choisirModeParNom("fete"));  // without ".lum"
    QCOMPARE(b.v.fichierLUM, std::string("fete.lum"));
    QCOMPARE(charge.count(), 3);
    // What is not in the list loads nothing.
    QVERIFY(!b.m.choisirModeParPosition(2));
    QVERIFY(!b.m.choisirModeParPosition(-1));
    QVERIFY(!b.m.choisirModeParNom("notes.txt"));
    QVERIFY(!b.m.choisirModeParNom("absent"));
    QCOMPARE(charge.count(), 3);
    QCOMPARE(b.v.fichierLUM, std::string("fete.lum"));
}

// A pad's press turns a live button over and, while running, reaches the lamps at once; a click
// on screen waits for the refresh tick.
void MarcheSansFenetreTest::aRemotePressReachesTheLiveButtonsAndTheLamps() {
    Banc b;
    QVERIFY(b.m.demarrage());
    QSignalSpy change(&b.m, &Marche::boutonDirectChange);
    QVERIFY(b.m.cliquerBoutonDirect(2));  // Inversé, stopped: the state only
    QVERIFY(b.m.boutonDirectBas(2));
    QVERIFY(b.port.writes.empty());
    QVERIFY(b.m.commanderMarche(true));
    QVERIFY(b.m.enMarche());
    b.port.writes.clear();
    QVERIFY(b.m.cliquerBoutonDirect(2));
    QVERIFY(!b.m.boutonDirectBas(2));
    QVERIFY(!b.port.writes.empty());
    QCOMPARE(change.count(), 2);
    QCOMPARE(change.at(0), (QList<QVariant>{2, true}));
    QCOMPARE(change.at(1), (QList<QVariant>{2, false}));
    // A click on screen comes by the same door: the state and its change at once, the lamps at
    // the next refresh tick, which samples it.
    b.port.writes.clear();
    QVERIFY(b.m.appuyerBoutonDirect(1, 1, Marche::Appui::Souris));
    QVERIFY(b.m.boutonDirectBas(1));
    QCOMPARE(change.count(), 3);
    QVERIFY(b.port.writes.empty());
    QCOMPARE(b.v.slowActif, FAUX);
    b.entree.queue(128);
    b.m.tickRafraichissement();
    QCOMPARE(b.v.slowActif, VRAI);
    QVERIFY(!b.port.writes.empty());
    QVERIFY(b.m.commanderMarche(false));
    QVERIFY(!b.m.enMarche());
    QVERIFY(b.messages.textes.isEmpty());
}

void MarcheSansFenetreTest::theChaserPeriodReadsBack() {
    Banc b;
    QVERIFY(b.m.demarrage());
    QCOMPARE(b.m.periodeChenillard(), 30);
    b.m.setPeriodeChenillard(250);
    QCOMPARE(b.m.periodeChenillard(), 250);
    QVERIFY(b.m.commanderMarche(true));
    QCOMPARE(b.m.periodeChenillard(), 250);  // a start keeps it
    QVERIFY(b.m.commanderMarche(false));
}

QTEST_GUILESS_MAIN(MarcheSansFenetreTest)
#include "MarcheSansFenetreTest.moc"
