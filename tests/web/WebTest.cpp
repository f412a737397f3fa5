// The phone's page against strangers: the message decoder, the Host and Origin checks, the rate
// and the pairing as tables, then the real server on the loopback with a raw HTTP client and Qt's
// WebSocket client, each refusal checked to change nothing.
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QWebSocket>
#include <QtTest>

#include "doubles/MessagesEnregistres.h"
#include "remote/Telecommande.h"
#include "run/ICommandesDistantes.h"
#include "settings/FenetreTelecommande.h"
#include "web/Appairage.h"
#include "web/CodeQr.h"
#include "web/ControleWeb.h"
#include "web/ServeurWeb.h"
#include "web/TelecommandeWeb.h"

using namespace korvalen;
using namespace std::chrono_literals;

// Needed so that std::optional<ActionDistante> can serve as a QTest data column and be read back
// with QFETCH.
Q_DECLARE_METATYPE(std::optional<korvalen::ActionDistante>)

namespace {

using Horloge = std::chrono::steady_clock;

// Builds an expected action; index and actif default to 0 and false for commands that carry
// neither.
ActionDistante action(ActionDistante::Type t, int index = 0, bool actif = false) {
    ActionDistante a;
    a.type = t;
    a.index = index;
    a.actif = actif;
    return a;
}

// The run as the page sees it: sixteen lamps a test sets.
struct SourceFixe : ISourceWeb {
    EtatWeb etat;
    // Each call returns a copy of the fields set so far; a test changes etat and then announces
    // the change.
    EtatWeb etatWeb() const override { return etat; }
};

// A run that refuses every press: the window's tests only need the remote control to exist.
struct RunMuette : ICommandesDistantes {
    // Every press and query answers false, and sortiesAllumees reports all sixteen outputs off.
    bool boutonDirectBas(int) const override { return false; }
    bool cliquerBoutonDirect(int) override { return false; }
    bool choisirModeParPosition(int) override { return false; }
    bool choisirModeParNom(const QString&) override { return false; }
    bool enMarche() const override { return false; }
    bool cliquerMarche() override { return false; }
    bool commanderMarche(bool) override { return false; }
    bool cliquerInitialisation() override { return false; }
    std::array<bool, 16> sortiesAllumees() const override { return {}; }
};

// One HTTP request on a fresh connection; the whole answer, or what came before the peer closed.
QByteArray requete(quint16 port, const QByteArray& texte) {
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port);
    // If no connection is made within 2 seconds, the result is empty and the caller sees no
    // answer.
    if (!s.waitForConnected(2000)) return {};
    s.write(texte);
    QByteArray reponse;
    // The server keeps the connection for the next request: the answer is whole once its body is.
    const auto entiere = [&] {
        reponse += s.readAll();
        // The header ends at the first blank line. For example, with the blank line at index 100
        // and "Content-Length: 11", the answer is whole once it holds 115 bytes.
        const qsizetype fin = reponse.indexOf("\r\n\r\n");
        // A closed or closing peer means nothing more will come, so waiting stops whatever has
        // arrived.
        if (s.state() != QAbstractSocket::ConnectedState) return true;
        if (fin < 0) return false;
        // The header name is matched case-insensitively on a lowered copy; 15 is the length of
        // "content-length:". A missing header counts as an empty body.
        const qsizetype l = reponse.toLower().indexOf("content-length:");
        const int longueur = l < 0 ? 0 : reponse.mid(l + 15).split('\r').first().trimmed().toInt();
        return reponse.size() - fin - 4 >= longueur;
    };
    // The wait is at most 3 seconds; the last readAll picks up bytes that arrived while the check
    // ran.
    QTest::qWaitFor(entiere, 3000);
    reponse += s.readAll();
    return reponse;
}

// Takes the value of the korvalen cookie up to the next ';'. For "korvalen=abc; Path=/" it returns
// "abc", and it returns empty when no such cookie was set.
QByteArray cookie(const QByteArray& reponse) {
    const qsizetype i = reponse.indexOf("korvalen=");
    return i < 0 ? QByteArray() : reponse.mid(i + 9, reponse.indexOf(';', i) - i - 9);
}

}  // namespace

class WebTest : public QObject {
    Q_OBJECT
private slots:
    void decodeur_data();
    void decodeur();
    void hoteEtOrigine();
    void debit();
    void formulaire();
    void appairage();
    void qr();
    void refus_data();
    void refus();
    void presseAdmise();
    void fenetre();
};

void WebTest::decodeur_data() {
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<std::optional<ActionDistante>>("attendu");
    using T = ActionDistante::Type;
    // Keys may come in any order, as the next row shows.
    QTest::newRow("button down") << QByteArray(R"({"c":"bouton","i":2,"bas":true})")
                                 << std::optional(action(T::BoutonDirect, 2, true));
    QTest::newRow("button up") << QByteArray(R"({"bas":false,"i":4,"c":"bouton"})")
                               << std::optional(action(T::BoutonDirect, 4, false));
    QTest::newRow("run") << QByteArray(R"({"c":"marche","actif":true})") << std::optional(action(T::Marche, 0, true));
    QTest::newRow("init") << QByteArray(R"({"c":"init"})") << std::optional(action(T::Initialisation));
    QTest::newRow("mode") << QByteArray(R"({"c":"mode","i":3})") << std::optional(action(T::ModeParPosition, 3));
    const std::optional<ActionDistante> rien;
    // Index 5 is refused here, while 2 and 4 decode.
    QTest::newRow("button 5") << QByteArray(R"({"c":"bouton","i":5,"bas":true})") << rien;
    QTest::newRow("negative") << QByteArray(R"({"c":"bouton","i":-1,"bas":true})") << rien;
    // Types are strict: a fractional index, a numeric string or a number for "bas" each yield no
    // action.
    QTest::newRow("fraction") << QByteArray(R"({"c":"bouton","i":1.5,"bas":true})") << rien;
    QTest::newRow("index as text") << QByteArray(R"({"c":"bouton","i":"1","bas":true})") << rien;
    QTest::newRow("down as number") << QByteArray(R"({"c":"bouton","i":1,"bas":1})") << rien;
    // An extra key makes an otherwise valid command fail, and so does a missing one.
    QTest::newRow("extra key") << QByteArray(R"({"c":"init","x":1})") << rien;
    QTest::newRow("missing key") << QByteArray(R"({"c":"marche"})") << rien;
    QTest::newRow("unknown command") << QByteArray(R"({"c":"quitter"})") << rien;
    QTest::newRow("command not text") << QByteArray(R"({"c":1})") << rien;
    QTest::newRow("array") << QByteArray(R"([{"c":"init"}])") << rien;
    QTest::newRow("unreadable") << QByteArray(R"({"c":"init")") << rien;
    QTest::newRow("empty") << QByteArray() << rien;
    // The JSON stays valid with the padding, so only its size can be the reason for refusing it.
    QTest::newRow("oversized") << QByteArray(R"({"c":"init"})" + QByteArray(TAILLE_MESSAGE_WEB_MAX, ' ')) << rien;
}

void WebTest::decodeur() {
    QFETCH(QByteArray, message);
    QFETCH(std::optional<ActionDistante>, attendu);
    QCOMPARE(decoderMessageWeb(message), attendu);
}

void WebTest::hoteEtOrigine() {
    NomsMachine m;
    // The Host header must name one of these names together with exactly this port.
    m.port = 8080;
    m.noms = {QStringLiteral("localhost"), QStringLiteral("127.0.0.1"), QStringLiteral("regie"), QStringLiteral("192.168.1.5")};
    const struct {
        const char* host;
        bool admis;
    } hotes[] = {{"192.168.1.5:8080", true}, {"localhost:8080", true}, {"REGIE:8080", true},
                 {"evil.example:8080", false}, {"192.168.1.5:8081", false}, {"192.168.1.5", false},
                 {"192.168.1.5:+8080", false}, {"localhost:08080", false}, {"", false}, {"192.168.1.50:8080", false}};
    for (const auto& h : hotes) QVERIFY2(hoteAdmis(h.host, m) == h.admis, h.host);
    QVERIFY(origineAdmise("http://192.168.1.5:8080", "192.168.1.5:8080"));
    QVERIFY(!origineAdmise("http://evil.example", "192.168.1.5:8080"));
    QVERIFY(!origineAdmise("https://192.168.1.5:8080", "192.168.1.5:8080"));
    QVERIFY(!origineAdmise("", "192.168.1.5:8080"));
    QVERIFY(!origineAdmise("http://192.168.1.5:8080", ""));
}

void WebTest::debit() {
    // A default-constructed time point is enough, since only differences from t0 matter to the
    // checks.
    const Horloge::time_point t0{};
    DebitPhone d(t0);
    int pris = 0;
    // prendre's bool is added as 0 or 1: of 1000 attempts at the same instant, exactly CAPACITE
    // succeed.
    for (int i = 0; i < 1000; ++i) pris += d.prendre(t0);
    QCOMPARE(pris, DebitPhone::CAPACITE);
    // One more per interval, never a burst beyond the capacity after a long silence.
    QVERIFY(!d.prendre(t0 + DebitPhone::INTERVALLE / 2));
    QVERIFY(d.prendre(t0 + DebitPhone::INTERVALLE));
    pris = 0;
    for (int i = 0; i < 1000; ++i) pris += d.prendre(t0 + 1h);
    QCOMPARE(pris, DebitPhone::CAPACITE);
}

void WebTest::formulaire() {
    // Exactly six digits are accepted, and a leading zero is kept in the returned text.
    QCOMPARE(lireFormulaireCode("code=012345"), std::optional<QString>(QStringLiteral("012345")));
    // Refused: five or seven digits, a letter, an empty value, another key, an extra field on
    // either side, and percent-encoded digits.
    for (const char* refuse : {"code=12345", "code=1234567", "code=12345a", "code=", "cod=123456", "code=123456&x=1",
                               "x=1&code=123456", "code=%31%32%33%34%35%36"}) {
        QVERIFY2(!lireFormulaireCode(refuse), refuse);
    }
    // A body longer than TAILLE_FORMULAIRE_MAX is refused even though it starts with a valid code.
    QVERIFY(!lireFormulaireCode(QByteArray("code=123456") + QByteArray(TAILLE_FORMULAIRE_MAX, '0')));
}

void WebTest::appairage() {
    QTemporaryDir dossier;
    const std::string fichier = dossier.filePath(QStringLiteral("AppareilsWeb")).toStdString();
    Horloge::time_point t{};
    QByteArray jeton;
    {
        Appairage a(fichier);
        const QString code = a.code();
        // The wrong code is chosen so that it can never equal the drawn one.
        const QString faux = code == QLatin1StringView("000000") ? QStringLiteral("000001") : QStringLiteral("000000");
        // Wrong codes until paused: then even the right code is refused, until the pause is over.
        for (int i = 0; i < Appairage::ESSAIS_MAX; ++i) QVERIFY(!a.apparierParCode(faux, t));
        // Right after the last wrong code, the whole PAUSE remains.
        QVERIFY(a.pauseRestante(t) == Appairage::PAUSE);
        QVERIFY(!a.apparierParCode(code, t + Appairage::PAUSE - 1s));
        QVERIFY(!a.apparierParSecret(a.secret().toLatin1(), t + Appairage::PAUSE - 1s));
        // The count is ESSAIS_MAX wrong codes plus the two refusals made during the pause.
        QCOMPARE(a.refus(), Appairage::ESSAIS_MAX + 2);
        t += Appairage::PAUSE;
        const std::optional<QByteArray> j = a.apparierParCode(code, t);
        QVERIFY(j);
        jeton = *j;
        // The token is expected to be at least 43 bytes long.
        QVERIFY(jeton.size() >= 43);
        QVERIFY(a.admis(jeton));
        // One-time: the code that paired no longer pairs; a new one is drawn.
        QVERIFY(a.code() != code || !a.apparierParCode(code, t));
        const QString secret = a.secret();
        QVERIFY(a.apparierParSecret(secret.toLatin1(), t));
        // The secret pairs once, like the code; reusing it is refused.
        QVERIFY(!a.apparierParSecret(secret.toLatin1(), t));
    }
    // Only a hash is kept: the file never holds the token, and a new start still admits it.
    QFile f(QString::fromStdString(fichier));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray contenu = f.readAll();
    QVERIFY(!contenu.contains(jeton));
    // Two lines are expected, after the two pairings made above by code and by secret.
    QCOMPARE(contenu.count('\n'), 2);
    Appairage relu(fichier);
    QVERIFY(relu.admis(jeton));
    // Changing only the last character must already fail.
    QVERIFY(!relu.admis(jeton.left(jeton.size() - 1) + (jeton.endsWith('A') ? "B" : "A")));
    // oublierTout is expected to return a false value here; the token is refused afterwards, and a
    // fresh load of the file refuses it too.
    QVERIFY(!relu.oublierTout());
    QVERIFY(!relu.admis(jeton));
    QVERIFY(!Appairage(fichier).admis(jeton));
}

void WebTest::qr() {
    const std::optional<ImageQr> qr = coderQr("http://192.168.1.5:8080/apparier?s=abcdefghijklmnopqrstuv");
    QVERIFY(qr);
    // A QR symbol's side is 17 + 4·version, version 1 being 21; a side of 25, for instance, gives
    // 25 − 17 = 8, divisible by 4.
    QVERIFY(qr->cote >= 21 && (qr->cote - 17) % 4 == 0);
    // The three finder patterns: a dark 7×7 ring in three corners.
    QVERIFY(qr->noir(0, 0) && qr->noir(6, 6) && !qr->noir(1, 1) && qr->noir(2, 2));
    QVERIFY(qr->noir(qr->cote - 1, 0) && qr->noir(0, qr->cote - 1));
}

// Each refusal: the request or message is refused, counted, and neither the presses, the pairing
// nor its file move.
void WebTest::refus_data() {
    QTest::addColumn<QString>("cas");
    for (const char* c : {"no token", "revoked token", "wrong code until paused", "foreign Host", "foreign Origin",
                          "stranger network", "oversized message", "huge message", "unknown command", "flood"}) {
        QTest::newRow(c) << QString::fromLatin1(c);
    }
}

void WebTest::refus() {
    QFETCH(QString, cas);
    QTemporaryDir dossier;
    const std::string fichier = dossier.filePath(QStringLiteral("AppareilsWeb")).toStdString();
    SourceFixe source;
    std::vector<ActionDistante> presses;
    Horloge::time_point maintenant{};
    // The injected clock reads maintenant, which this test never advances, so the rate limit never
    // refills during a case.
    TelecommandeWeb web(source, [&](ActionDistante a) { presses.push_back(a); }, fichier, [&] { return maintenant; });
    ReglagesWeb r;
    r.actif = true;
    // Port 0 lets the system pick a free port, which is read back from the server.
    r.port = 0;
    if (cas == QLatin1StringView("stranger network")) r.clients = "10.0.0.0/8";
    QVERIFY(!web.appliquer(r));
    ServeurWeb& s = *web.serveur();
    const quint16 port = s.port();
    const QByteArray host = "127.0.0.1:" + QByteArray::number(port);
    // A phone paired first, so that only the case itself can refuse.
    const QByteArray j = cookie(requete(port, "GET /apparier?s=" + web.adresseAppairage().section('=', 1).toLatin1() +
                                                  " HTTP/1.1\r\nHost: " + host + "\r\n\r\n"));
    QVERIFY(cas == QLatin1StringView("stranger network") || !j.isEmpty());
    QFile f(QString::fromStdString(fichier));
    QByteArray avant;
    // The file may not exist yet; in that case avant stays empty and is compared against an
    // equally empty read later.
    if (f.open(QIODevice::ReadOnly)) avant = f.readAll();
    f.close();
    const QString code = web.code();
    const std::uint64_t refusAvant = s.refuses();

    // By default everything is valid: the token, same-host Origin, correct Host and an init
    // message. Each case then spoils exactly one of these.
    QByteArray jeton = j, origine = "http://" + host, hote = host, envoi = R"({"c":"init"})";
    int envois = 1;
    if (cas == QLatin1StringView("no token")) jeton.clear();
    if (cas == QLatin1StringView("revoked token")) {
        // Forgetting the devices must leave the file empty.
        QVERIFY(!web.oublierAppareils());
        f.open(QIODevice::ReadOnly);
        QVERIFY(f.readAll().isEmpty());
        f.close();
    }
    if (cas == QLatin1StringView("foreign Host")) hote = "evil.example:" + QByteArray::number(port);
    if (cas == QLatin1StringView("foreign Origin")) origine = "http://evil.example";
    if (cas == QLatin1StringView("oversized message")) envoi = R"({"c":"init"})" + QByteArray(TAILLE_MESSAGE_WEB_MAX, ' ');
    // 100 times the limit, to test a message far beyond the size handled by oversized message.
    if (cas == QLatin1StringView("huge message")) envoi = R"({"c":"init"})" + QByteArray(100 * TAILLE_MESSAGE_WEB_MAX, ' ');
    if (cas == QLatin1StringView("unknown command")) envoi = R"({"c":"quitter"})";
    // 5 × CAPACITE messages sent in one burst, with the clock frozen.
    if (cas == QLatin1StringView("flood")) envois = 5 * DebitPhone::CAPACITE;
    ServeurWeb& serveur = s;

    if (cas == QLatin1StringView("wrong code until paused")) {
        const QByteArray faux = code == QLatin1StringView("000000") ? "000001" : "000000";
        for (int i = 0; i < Appairage::ESSAIS_MAX; ++i) {
            // Content-Length 11 is "code=" (5 bytes) plus six digits.
            const QByteArray rep = requete(port, "POST /apparier HTTP/1.1\r\nHost: " + host +
                                                     "\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                                                     "Content-Length: 11\r\n\r\ncode=" + faux);
            QVERIFY(rep.startsWith("HTTP/1.1 403"));
        }
        QVERIFY(web.secondesDePause() > 0);
        // Once paused, the right code gets 403, no cookie and the page's pause notice.
        const QByteArray rep = requete(port, "POST /apparier HTTP/1.1\r\nHost: " + host +
                                                 "\r\nContent-Length: 11\r\n\r\ncode=" + code.toLatin1());
        QVERIFY(rep.startsWith("HTTP/1.1 403"));
        QVERIFY(!rep.contains("korvalen="));
        QVERIFY(rep.contains("id=\"pause\" class=\"erreur\" >"));
    } else if (cas == QLatin1StringView("stranger network")) {
        QTcpSocket t;
        t.connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(t.waitForConnected(2000));
        t.write("GET / HTTP/1.1\r\nHost: " + host + "\r\n\r\n");
        // The server must close the connection without writing a single byte.
        QTRY_COMPARE_WITH_TIMEOUT(t.state(), QAbstractSocket::UnconnectedState, 3000);
        QVERIFY(t.readAll().isEmpty());
    } else {
        // The page itself: the remote only with a valid token and Host.
        const QByteArray page = requete(port, "GET / HTTP/1.1\r\nHost: " + hote + "\r\nCookie: korvalen=" + jeton + "\r\n\r\n");
        // The page appears whenever the token and Host are valid: Origin only matters to the
        // WebSocket, and the message cases only act after connecting.
        const bool pageAttendue = cas == QLatin1StringView("foreign Origin") || cas.endsWith(QLatin1StringView("message")) ||
                                  cas == QLatin1StringView("unknown command") || cas == QLatin1StringView("flood");
        QCOMPARE(page.contains("id=\"lampes\""), pageAttendue);
        // The constructor's argument becomes the Origin header of the handshake.
        QWebSocket ws(origine);
        QNetworkRequest q(QUrl("ws://" + QString::fromLatin1(hote) + "/ws"));
        q.setRawHeader("Cookie", "korvalen=" + jeton);
        // Qt's client names the host from the address: reach the loopback under the foreign name.
        QSignalSpy ouvert(&ws, &QWebSocket::connected);
        QSignalSpy ferme(&ws, &QWebSocket::disconnected);
        if (cas == QLatin1StringView("foreign Host")) {
            q.setUrl(QUrl("ws://127.0.0.1:" + QString::number(port) + "/ws"));
            q.setRawHeader("Host", hote);
        }
        ws.open(q);
        // Either outcome ends the wait: the socket opened, or it was closed during the handshake.
        QTRY_VERIFY_WITH_TIMEOUT(ouvert.size() + ferme.size() > 0, 3000);
        QCOMPARE(ouvert.size() == 1, pageAttendue && cas != QLatin1StringView("foreign Origin"));
        if (ouvert.size() == 1) {
            for (int i = 0; i < envois; ++i) ws.sendTextMessage(QString::fromUtf8(envoi));
            ws.flush();
            // For a flood, waits for more than 3 × CAPACITE refusals. Of 5 × CAPACITE messages at
            // most CAPACITE are admitted, so at least 4 × CAPACITE should be refused.
            QTRY_VERIFY_WITH_TIMEOUT(serveur.refuses() > refusAvant + (cas == QLatin1StringView("flood") ? 3 * DebitPhone::CAPACITE : 0) ||
                                         ferme.size() > 0,
                                     3000);
        }
    }
    QVERIFY(serveur.refuses() > refusAvant);
    // Nothing changed: no press beyond a flood's allowance, the pairing and its file as they were.
    if (cas == QLatin1StringView("flood")) {
        QVERIFY(presses.size() <= static_cast<std::size_t>(DebitPhone::CAPACITE));
    } else {
        QVERIFY(presses.empty());
    }
    // Revoking has just emptied the file, so the code and file comparison is skipped in that case
    // only.
    if (cas != QLatin1StringView("revoked token")) {
        QCOMPARE(web.code(), code);
        QByteArray apres;
        if (f.open(QIODevice::ReadOnly)) apres = f.readAll();
        QCOMPARE(apres, avant);
    }
}

// The other side of the table: a paired phone's press reaches the door at once, and the lamps
// reach the phone.
void WebTest::presseAdmise() {
    QTemporaryDir dossier;
    SourceFixe source;
    std::vector<ActionDistante> presses;
    // No clock is passed here, unlike in refus.
    TelecommandeWeb web(source, [&](ActionDistante a) { presses.push_back(a); },
                        dossier.filePath(QStringLiteral("AppareilsWeb")).toStdString());
    ReglagesWeb r;
    r.actif = true;
    r.port = 0;
    QVERIFY(!web.appliquer(r));
    const quint16 port = web.serveur()->port();
    const QByteArray host = "127.0.0.1:" + QByteArray::number(port);
    const QByteArray rep = requete(port, "POST /apparier HTTP/1.1\r\nHost: " + host + "\r\nContent-Length: 11\r\n\r\ncode=" +
                                             web.code().toLatin1());
    // A correct code gets a 303 answer carrying the cookie that the WebSocket below presents.
    QVERIFY(rep.startsWith("HTTP/1.1 303"));
    QWebSocket ws(QStringLiteral("http://") + QString::fromLatin1(host));
    QNetworkRequest q(QUrl("ws://" + QString::fromLatin1(host) + "/ws"));
    q.setRawHeader("Cookie", "korvalen=" + cookie(rep));
    QStringList recus;
    connect(&ws, &QWebSocket::textMessageReceived, this, [&](const QString& m) { recus << m; });
    ws.open(q);
    QTRY_COMPARE_WITH_TIMEOUT(ws.state(), QAbstractSocket::ConnectedState, 3000);
    // The first message after connecting carries the current lamps: sixteen '0's while every lamp
    // is off.
    QTRY_VERIFY_WITH_TIMEOUT(!recus.isEmpty(), 3000);
    QVERIFY(recus.last().contains(R"("lampes":"0000000000000000")"));
    ws.sendTextMessage(R"({"c":"bouton","i":1,"bas":true})");
    QTRY_COMPARE_WITH_TIMEOUT(presses.size(), std::size_t{1}, 3000);
    QCOMPARE(presses[0], action(ActionDistante::Type::BoutonDirect, 1, true));
    // Lamp index 3 is the fourth character, so the expected string becomes "0001000000000000".
    source.etat.lampes[3] = true;
    web.changement();
    QTRY_VERIFY_WITH_TIMEOUT(recus.last().contains(R"("lampes":"0001000000000000")"), 3000);
}

// The group "Web" of the window "Télécommande": untouched, it writes no [Web]; ticked, it opens the
// page and shows the QR code and the code; wrong codes show the pause; "Oublier les appareils"
// revokes the phones.
void WebTest::fenetre() {
    QTemporaryDir dossier;
    const std::string ini = dossier.filePath(QStringLiteral("Config.ini")).toStdString();
    RunMuette run;
    test::MessagesEnregistres messages;
    Telecommande telecommande(run, messages);
    SourceFixe source;
    TelecommandeWeb web(source, [](ActionDistante) {}, dossier.filePath(QStringLiteral("AppareilsWeb")).toStdString());
    // Returns an empty array while the ini file does not exist.
    const auto lire = [&] {
        QFile f(QString::fromStdString(ini));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    {
        auto* f = new FenetreTelecommande(telecommande, messages, ini, &web);
        f->findChild<QPushButton*>(QStringLiteral("CommandAppliquer"))->click();
        QVERIFY(!lire().contains("[Web]"));
        QVERIFY(!web.ouvert());
        delete f;
    }
    // Finds a free port by binding one on the loopback and releasing it, then types that port into
    // the window.
    QTcpServer libre;
    QVERIFY(libre.listen(QHostAddress::LocalHost));
    const quint16 port = libre.serverPort();
    libre.close();
    auto* f = new FenetreTelecommande(telecommande, messages, ini, &web);
    f->findChild<QCheckBox*>(QStringLiteral("CheckWeb"))->setChecked(true);
    f->findChild<QLineEdit*>(QStringLiteral("TextPortWeb"))->setText(QString::number(port));
    f->findChild<QPushButton*>(QStringLiteral("CommandAppliquer"))->click();
    // No message box should appear; on failure the first box's text is printed.
    QVERIFY2(messages.boxes.isEmpty(), qPrintable(messages.boxes.value(0).texte));
    // The ini section is expected with CRLF line ends.
    QVERIFY(lire().contains("[Web]\r\nActif=1\r\nPort=" + QByteArray::number(port)));
    QVERIFY(web.ouvert());
    auto* qr = f->findChild<QLabel*>(QStringLiteral("ImageQr"));
    auto* code = f->findChild<QLabel*>(QStringLiteral("LabelCodeWeb"));
    auto* pause = f->findChild<QLabel*>(QStringLiteral("LabelPauseWeb"));
    QVERIFY(!qr->pixmap().isNull());
    // The QR image's accessible description holds the pairing address, so it can be checked
    // against the server.
    QCOMPARE(qr->accessibleDescription(), web.adresseAppairage());
    QVERIFY(code->text().endsWith(web.code()));
    QVERIFY(pause->text().isEmpty());

    const QByteArray host = "127.0.0.1:" + QByteArray::number(port);
    // A phone is paired first, so that forgetting has a token to revoke.
    const QByteArray jeton = cookie(requete(port, "POST /apparier HTTP/1.1\r\nHost: " + host +
                                                      "\r\nContent-Length: 11\r\n\r\ncode=" + web.code().toLatin1()));
    QVERIFY(!jeton.isEmpty());
    const QString faux = web.code() == QLatin1StringView("000000") ? QStringLiteral("000001") : QStringLiteral("000000");
    for (int i = 0; i < Appairage::ESSAIS_MAX; ++i) {
        requete(port, "POST /apparier HTTP/1.1\r\nHost: " + host + "\r\nContent-Length: 11\r\n\r\ncode=" + faux.toLatin1());
    }
    // Waits until the label shows the pause notice after ESSAIS_MAX wrong codes.
    QTRY_VERIFY(pause->text().contains(QStringLiteral("Trop de codes faux")));
    const QString avant = web.code();
    const auto page = [&] {
        return requete(port, "GET / HTTP/1.1\r\nHost: " + host + "\r\nCookie: korvalen=" + jeton + "\r\n\r\n");
    };
    QVERIFY(page().contains("id=\"lampes\""));
    f->findChild<QPushButton*>(QStringLiteral("CommandOublier"))->click();
    // Forgetting redraws the code or the address, and the QR image follows the new address.
    QVERIFY(web.code() != avant || web.adresseAppairage() != qr->accessibleDescription());
    QCOMPARE(qr->accessibleDescription(), web.adresseAppairage());
    // The revoked token no longer gets the remote page.
    QVERIFY(!page().contains("id=\"lampes\""));
    delete f;
}

// Full application main: FenetreTelecommande needs widgets.
QTEST_MAIN(WebTest)
#include "WebTest.moc"
