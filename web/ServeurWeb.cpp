/*
 * Serves the phone's page over HTTP and WebSocket. PorteTcp accepts TCP connections, refuses
 * senders by IPv4 filter and connection count, and caps each request's size and HTTP lifetime
 * before passing the socket to the QAbstractHttpServer bound in ouvrir. handleRequest checks Host,
 * reads the pairing cookie, and then upgrades /ws for paired phones, or serves the page, the
 * pairing form, /apparier or a static file. Accepted WebSockets become Phone entries: their
 * messages pass the rate limit and decoder to action_. envoyer pushes state snapshots paced by
 * image_, and surveiller pings phones and cuts silent ones. refuses_ counts every refusal.
 */
#include "web/ServeurWeb.h"

#include <QCoreApplication>
#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QTcpSocket>
#include <QWebSocket>

#include "web/PageWeb.h"

namespace korvalen {

namespace {

// Set on a TCP socket once its upgrade is accepted, so the HTTP lifetime timer in
// incomingConnection spares it.
const char* const PROPRIETE_WEBSOCKET = "korvalenWebSocket";

// Only what the page itself needs: its own script, style and connection, nothing from elsewhere.
const QByteArray POLITIQUE =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; connect-src 'self'; "
    "form-action 'self'; frame-ancestors 'none'; base-uri 'none'";

// A peer with no IPv4 form yields nothing, and incomingConnection refuses it.
std::optional<quint32> ipv4(const QHostAddress& a) {
    bool ok = false;
    const quint32 v = a.toIPv4Address(&ok);
    return ok ? std::optional<quint32>(v) : std::nullopt;
}

// Splits the Cookie header on ';', and the first "korvalen=" piece wins; mid(9) skips those nine
// characters. With no such cookie the token is empty.
QByteArray jetonDuCookie(const QByteArray& cookie) {
    for (const QByteArray& morceau : cookie.split(';')) {
        const QByteArray m = morceau.trimmed();
        if (m.startsWith("korvalen=")) return m.mid(9);
    }
    return {};
}

}  // namespace

// ---- The listening socket

PorteTcp::PorteTcp(FiltreClients filtre, std::function<void()> refus, QObject* parent)
    : QTcpServer(parent), filtre_(std::move(filtre)), refus_(std::move(refus)) {}

void PorteTcp::marquerWebSocket(QTcpSocket* socket) { socket->setProperty(PROPRIETE_WEBSOCKET, true); }

// Checks run in a fixed order: the descriptor, then the sender and the count, then the size guard
// and the timer, and only then the socket is queued for the HTTP server.
void PorteTcp::incomingConnection(qintptr descripteur) {
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descripteur)) {
        delete socket;
        return;
    }
    // The sender first: a stranger's bytes are never read.
    const std::optional<quint32> hote = ipv4(socket->peerAddress());
    // A refused socket is aborted before any read and never reaches the HTTP server.
    if (!hote || !filtre_.autorise(*hote) || connexions_ >= CONNEXIONS_MAX) {
        refus_();
        socket->abort();
        socket->deleteLater();
        return;
    }
    ++connexions_;
    // Decrements on destruction, so every way a socket ends, whether aborted, timed out or deleted
    // by the server, frees its place under CONNEXIONS_MAX.
    connect(socket, &QObject::destroyed, this, [this] { --connexions_; });
    // Connected before the HTTP server's own reader, and dropped with it when a WebSocket takes over.
    connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
        // Bytes buffered past TAILLE_REQUETE_MAX abort the connection before the request is
        // parsed.
        if (socket->bytesAvailable() > TAILLE_REQUETE_MAX) {
            refus_();
            socket->abort();
        }
    });
    // The socket is the timer's context, so the timer dies with it. After DUREE_HTTP_MS a plain
    // HTTP connection is closed even if it is busy.
    QTimer::singleShot(DUREE_HTTP_MS, socket, [socket] {
        if (!socket->property(PROPRIETE_WEBSOCKET).toBool()) socket->disconnectFromHost();
    });
    addPendingConnection(socket);
}

// ---- The server

ServeurWeb::ServeurWeb(ISourceWeb& source, Appairage& appairage, std::function<void(ActionDistante)> action,
                       std::function<Horloge::time_point()> horloge, QObject* parent)
    : QAbstractHttpServer(parent),
      source_(source),
      appairage_(appairage),
      action_(std::move(action)),
      horloge_(std::move(horloge)) {
    // A refused upgrade is counted here; the server's own warning would only repeat it.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.httpserver.warning=false"));
    connect(this, &QAbstractHttpServer::newWebSocketConnection, this, &ServeurWeb::accueillir);
    // A single shot, started by changement and restarted by envoyer itself, so state is polled
    // only while phones are connected.
    image_.setSingleShot(true);
    image_.setTimerType(Qt::PreciseTimer);
    connect(&image_, &QTimer::timeout, this, &ServeurWeb::envoyer);
    veille_.setInterval(PING_MS);
    connect(&veille_, &QTimer::timeout, this, &ServeurWeb::surveiller);
}

// Signals are cut first, so the disconnected handler cannot erase from phones_ while this loop
// walks it.
ServeurWeb::~ServeurWeb() {
    for (Phone& p : phones_) {
        p.socket->disconnect(this);
        p.socket->abort();
        delete p.socket;
    }
}

std::optional<Texte> ServeurWeb::ouvrir(const ReglagesWeb& reglages) {
    // The port object belongs to the server, and each socket it refuses adds to refuses_.
    auto* porte = new PorteTcp(FiltreClients(reglages.clients), [this] { ++refuses_; }, this);
    porte->setMaxPendingConnections(PorteTcp::CONNEXIONS_MAX);
    // Without network access, only the loopback address is listened on.
    const QHostAddress adresse = reglages.reseau ? QHostAddress(QHostAddress::AnyIPv4) : QHostAddress(QHostAddress::LocalHost);
    if (!porte->listen(adresse, reglages.port)) {
        const std::string raison = porte->errorString().toStdString();
        delete porte;
        return Texte(TRADUISIBLE("Korvalen", "La page pour téléphone ne peut pas écouter sur le port %1 : %2"),
                     {Texte::tel(std::to_string(reglages.port)), Texte::tel(raison)});
    }
    bind(porte);
    // The bound port is read back, so with port 0 the system's choice is the one Host headers are
    // checked against.
    port_ = porte->serverPort();
    // The machine's names and addresses are taken once here; an address gained later is not
    // admitted.
    machine_ = NomsMachine::courants(port_);
    veille_.start();
    return std::nullopt;
}

QString ServeurWeb::langue(const QHttpServerRequest& requete) const {
    QStringList langues;
    // The header is cut to 256 bytes, and each entry loses its ";q=" part while keeping its order.
    // For example, "fr-FR,en;q=0.8" gives ["fr-FR", "en"].
    for (const QByteArray& l : requete.value("accept-language").left(256).split(',')) {
        langues << QString::fromLatin1(l.split(';').first().trimmed());
    }
    return choisirLangue(langues);
}

bool ServeurWeb::handleRequest(const QHttpServerRequest& requete, QTcpSocket* socket) {
    const QByteArray host = requete.value("host");
    const bool upgrade = !requete.value("upgrade").isEmpty();
    // A page reached by another name (a rebinding domain) gets nothing.
    if (!hoteAdmis(host, machine_)) {
        if (upgrade) {
            ++refuses_;
            return false;
        }
        refuser(requete, socket, 400);
        return true;
    }
    const bool apparie = appairage_.admis(jetonDuCookie(requete.value("cookie")));
    const QString chemin = requete.url().path();
    const auto methode = requete.method();
    if (upgrade) {
        // Handed over only when every check passes; otherwise the connection is simply dropped.
        if (chemin == QLatin1StringView("/ws") && apparie && origineAdmise(requete.value("origin"), host) &&
            phones() < PHONES_MAX && requete.value("upgrade").compare("websocket", Qt::CaseInsensitive) == 0) {
            PorteTcp::marquerWebSocket(socket);
            return true;
        }
        ++refuses_;
        return false;
    }
    if (chemin == QLatin1StringView("/") && methode == QHttpServerRequest::Method::Get) {
        // An unpaired visit is counted but still gets the pairing form, with status 200.
        if (!apparie) ++refuses_;
        repondrePage(requete, socket, apparie, 200, false);
        return true;
    }
    if (chemin == QLatin1StringView("/apparier")) {
        // Any method other than GET or POST leaves jeton empty and gets the 403 form without a try
        // reaching Appairage.
        std::optional<QByteArray> jeton;
        if (methode == QHttpServerRequest::Method::Get) {
            // The secret is the "s" query item, cut to 64 characters.
            const QByteArray secret = requete.query().queryItemValue(QStringLiteral("s")).left(64).toLatin1();
            jeton = appairage_.apparierParSecret(secret, horloge_());
        } else if (methode == QHttpServerRequest::Method::Post) {
            const std::optional<QString> code = lireFormulaireCode(requete.body());
            // An unreadable form counts as a wrong code.
            jeton = appairage_.apparierParCode(code.value_or(QString()), horloge_());
        }
        // Emitted after every try, right or wrong, since a try changes the counts or the secret.
        emit appairageChange();
        if (!jeton) {
            ++refuses_;
            repondrePage(requete, socket, false, 403, true);
            return true;
        }
        repondreJeton(requete, socket, *jeton);
        return true;
    }
    if (methode == QHttpServerRequest::Method::Get) {
        if (const std::optional<FichierPage> f = fichierPage(chemin)) {
            makeResponder(requete, socket)
                .write(f->contenu,
                       {{"Content-Type", f->type}, {"Cache-Control", "no-cache"}, {"X-Content-Type-Options", "nosniff"}},
                       QHttpServerResponder::StatusCode::Ok);
            return true;
        }
    }
    refuser(requete, socket, 404);
    return true;
}

// Requests not taken by handleRequest get the same counted 404.
void ServeurWeb::missingHandler(const QHttpServerRequest& requete, QTcpSocket* socket) { refuser(requete, socket, 404); }

void ServeurWeb::refuser(const QHttpServerRequest& requete, QTcpSocket* socket, int statut) {
    ++refuses_;
    // "Connection: close" ends the connection after the refusal.
    makeResponder(requete, socket)
        .write(QByteArray(), {{"Content-Type", "text/plain"}, {"Connection", "close"}},
               static_cast<QHttpServerResponder::StatusCode>(statut));
}

void ServeurWeb::repondrePage(const QHttpServerRequest& requete, QTcpSocket* socket, bool apparie, int statut,
                              bool erreur) {
    const QString l = langue(requete);
    // Only "en" gets the English texts; any other choice gets the French ones.
    const Traductions* t = l == QLatin1StringView("en") ? &anglais_ : nullptr;
    const Horloge::duration pause = appairage_.pauseRestante(horloge_());
    // The pause flag selects the pause message on the pairing form.
    const QByteArray html = apparie ? pageTelecommande(t, l) : pageAppairage(t, l, erreur, pause > Horloge::duration::zero());
    makeResponder(requete, socket)
        .write(html,
               {{"Content-Type", "text/html; charset=utf-8"},
                {"Content-Security-Policy", POLITIQUE},
                {"X-Content-Type-Options", "nosniff"},
                {"Referrer-Policy", "no-referrer"},
                {"Cache-Control", "no-store"},
                {"X-Korvalen-Appaire", apparie ? "1" : "0"}},
               static_cast<QHttpServerResponder::StatusCode>(statut));
}

void ServeurWeb::repondreJeton(const QHttpServerRequest& requete, QTcpSocket* socket, const QByteArray& jeton) {
    // The secret leaves the address bar at once: the phone lands on the page itself.
    makeResponder(requete, socket)
        .write(QByteArray(),
               {{"Set-Cookie", "korvalen=" + jeton + "; Path=/; HttpOnly; SameSite=Strict; Max-Age=31536000"},
                {"Location", "/"},
                {"Referrer-Policy", "no-referrer"},
                {"Cache-Control", "no-store"}},
               QHttpServerResponder::StatusCode::SeeOther);
}

// ---- The phones' connections

void ServeurWeb::accueillir() {
    // Drains every pending connection in one call.
    while (hasPendingWebSocketConnections()) {
        // release takes ownership; setParent below ties the socket to the server.
        QWebSocket* socket = nextPendingWebSocketConnection().release();
        if (socket == nullptr) continue;
        // Counted again here, since several upgrades may pass handleRequest's check before any is
        // accepted.
        if (phones() >= PHONES_MAX) {
            ++refuses_;
            socket->abort();
            socket->deleteLater();
            continue;
        }
        socket->setParent(this);
        // A little over a message's limit is read to be counted, never parsed; far over, the
        // connection is cut before it is read whole.
        socket->setMaxAllowedIncomingFrameSize(4 * TAILLE_MESSAGE_WEB_MAX);
        // 4 × 256 = 1024 bytes per frame and per message.
        socket->setMaxAllowedIncomingMessageSize(4 * TAILLE_MESSAGE_WEB_MAX);
        const Horloge::time_point maintenant = horloge_();
        // dernier starts now, so a new phone is not counted as silent by surveiller.
        phones_.push_back({socket, DebitPhone(maintenant), maintenant});
        connect(socket, &QWebSocket::textMessageReceived, this, [this, socket](const QString& t) { message(socket, t); });
        // A binary message is counted against the phone but never parsed.
        connect(socket, &QWebSocket::binaryMessageReceived, this, [this, socket] {
            ++refuses_;
            if (auto p = trouver(socket); p != phones_.end()) ++p->refus;
        });
        connect(socket, &QWebSocket::pong, this, [this, socket] {
            // A pong refreshes dernier, keeping an idle but present phone connected.
            if (auto p = trouver(socket); p != phones_.end()) p->dernier = horloge_();
        });
        connect(socket, &QWebSocket::disconnected, this, [this, socket] {
            if (socket->closeCode() == QWebSocketProtocol::CloseCodeTooMuchData) ++refuses_;
            // The entry is erased here, so trouver returns end for this socket afterward.
            if (auto p = trouver(socket); p != phones_.end()) phones_.erase(p);
            socket->deleteLater();
        });
        // The newcomer gets the whole state at once.
        envoye_.reset();
        changement();
    }
}

// A linear search; it returns end once a socket's entry has been erased.
std::vector<ServeurWeb::Phone>::iterator ServeurWeb::trouver(QWebSocket* socket) {
    return std::find_if(phones_.begin(), phones_.end(), [socket](const Phone& p) { return p.socket == socket; });
}

void ServeurWeb::message(QWebSocket* socket, const QString& texte) {
    const auto p = trouver(socket);
    if (p == phones_.end()) return;
    const Horloge::time_point maintenant = horloge_();
    p->dernier = maintenant;
    const QByteArray octets = texte.toUtf8();
    std::optional<ActionDistante> action;
    // The decoder runs only when the bucket gives a token, so an over-rate message counts like an
    // invalid one.
    if (p->debit.prendre(maintenant)) action = decoderMessageWeb(octets);
    if (!action) {
        ++refuses_;
        // A phone's refusals are never reset: after REFUS_AVANT_COUPURE of them in total, the
        // connection is closed.
        if (++p->refus >= REFUS_AVANT_COUPURE) socket->close(QWebSocketProtocol::CloseCodePolicyViolated);
        return;
    }
    action_(std::move(*action));
}

void ServeurWeb::changement() {
    if (phones_.empty()) return;
    const auto depuis = std::chrono::duration_cast<std::chrono::milliseconds>(horloge_() - dernierEnvoi_).count();
    // The delay is IMAGE_MS minus the time since the last send, clamped to 0..IMAGE_MS. A send
    // long ago gives 0, and one just made gives IMAGE_MS.
    const int delai = static_cast<int>(std::clamp<long long>(IMAGE_MS - depuis, 0, IMAGE_MS));
    // A timer already due sooner is kept, so a stream of changes does not keep pushing the send
    // back.
    if (image_.isActive() && image_.remainingTime() <= delai) return;
    image_.start(delai);
}

void ServeurWeb::envoyer() {
    if (phones_.empty()) return;
    const EtatWeb e = source_.etatWeb();
    // The bars move while running; the run button, the captions and the list change without a
    // signal: look again soon, and send only what changed.
    image_.start(e.marche ? IMAGE_MS : VEILLE_MS);
    // An unchanged state sends nothing and leaves dernierEnvoi_ as it is.
    if (envoye_ && *envoye_ == e) return;
    dernierEnvoi_ = horloge_();
    QJsonObject o;
    o[QStringLiteral("t")] = QStringLiteral("etat");
    QString lampes;
    // The sixteen lamps become a string of '0' and '1', such as "1000…".
    for (const bool l : e.lampes) lampes += l ? QLatin1Char('1') : QLatin1Char('0');
    o[QStringLiteral("lampes")] = lampes;
    QJsonArray boutons, barres;
    for (const bool b : e.boutons) boutons.append(b);
    for (const int b : e.barres) barres.append(b);
    o[QStringLiteral("boutons")] = boutons;
    o[QStringLiteral("barres")] = barres;
    o[QStringLiteral("marche")] = e.marche;
    o[QStringLiteral("mode")] = e.mode;
    // Captions and modes go out on the first send and whenever either changes.
    if (!envoye_ || envoye_->legendes != e.legendes || envoye_->modes != e.modes) {
        QJsonArray legendes;
        for (const QString& l : e.legendes) legendes.append(l);
        o[QStringLiteral("legendes")] = legendes;
        o[QStringLiteral("modes")] = QJsonArray::fromStringList(e.modes);
    }
    envoye_ = e;
    const QString texte = QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
    for (const Phone& p : phones_) p.socket->sendTextMessage(texte);
}

void ServeurWeb::couperPhones() {
    std::vector<QPointer<QWebSocket>> tous;
    for (const Phone& p : phones_) tous.emplace_back(p.socket);
    // The QPointers are collected first, because an abort fires disconnected, which erases the
    // phone from phones_ and would break a direct loop.
    for (const QPointer<QWebSocket>& s : tous) {
        if (s) s->abort();
    }
}

// Every PING_MS, a phone silent for longer than INACTIVITE_MS is aborted and any other is pinged.
// A message or pong refreshes its dernier.
void ServeurWeb::surveiller() {
    const Horloge::time_point maintenant = horloge_();
    std::vector<QPointer<QWebSocket>> muets;
    for (const Phone& p : phones_) {
        if (maintenant - p.dernier > std::chrono::milliseconds(INACTIVITE_MS)) {
            muets.emplace_back(p.socket);
        } else {
            p.socket->ping();
        }
    }
    // Apart: an abort takes the phone out of the list at once.
    for (const QPointer<QWebSocket>& s : muets) {
        if (s) s->abort();
    }
}

}  // namespace korvalen
