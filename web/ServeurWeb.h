#pragma once
// The phone's page: an HTTP server for the page and its pairing, and a WebSocket per phone for the
// presses and the live lamps. Every stranger's request is checked before it is read further.

#include <QAbstractHttpServer>
#include <QPointer>
#include <QTcpServer>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "config/Configuration.h"
#include "remote/ActionDistante.h"
#include "remote/ReseauxOsc.h"
#include "web/Appairage.h"
#include "web/ControleWeb.h"
#include "web/ISourceWeb.h"
#include "translations/Langue.h"

class QWebSocket;

namespace korvalen {

/// A listening socket that lets in only the allowed networks, a bounded number at once, before
/// any byte of theirs is read; and closes an HTTP connection that lingers or sends too much.
class PorteTcp : public QTcpServer {
    Q_OBJECT
public:
    static constexpr int CONNEXIONS_MAX = 32;
    static constexpr int TAILLE_REQUETE_MAX = 16 * 1024;
    static constexpr int DUREE_HTTP_MS = 10000;

    PorteTcp(FiltreClients filtre, std::function<void()> refus, QObject* parent = nullptr);
    /// Marks a connection as handed over to a WebSocket: no longer timed or sized as HTTP.
    static void marquerWebSocket(QTcpSocket* socket);

protected:
    void incomingConnection(qintptr descripteur) override;

private:
    FiltreClients filtre_;
    std::function<void()> refus_;
    int connexions_ = 0;
};

/// The server itself. Presses go out through `action`, the same way as a pad's.
class ServeurWeb : public QAbstractHttpServer {
    Q_OBJECT
public:
    using Horloge = std::chrono::steady_clock;
    static constexpr int PHONES_MAX = 16;
    static constexpr int IMAGE_MS = 33;            // at most 30 states a second
    static constexpr int VEILLE_MS = 100;          // how often a stopped run is looked at
    static constexpr int PING_MS = 10000;          // each phone is asked to answer this often...
    static constexpr int INACTIVITE_MS = 30000;    // ...and dropped after this long without a word
    static constexpr int REFUS_AVANT_COUPURE = 200;  // messages dropped before a phone is cut off

    ServeurWeb(ISourceWeb& source, Appairage& appairage, std::function<void(ActionDistante)> action,
               std::function<Horloge::time_point()> horloge, QObject* parent = nullptr);
    ~ServeurWeb() override;

    /// Listens as `reglages` say; a French sentence saying why when it cannot.
    std::optional<Texte> ouvrir(const ReglagesWeb& reglages);
    quint16 port() const { return port_; }
    int phones() const { return static_cast<int>(phones_.size()); }
    /// Requests and messages refused or dropped: strangers, foreign Host or Origin, no token,
    /// unreadable, oversized or unknown messages, floods.
    std::uint64_t refuses() const { return refuses_; }

    /// Every phone connected now is cut off (its page then tries again, with its token).
    void couperPhones();
    /// The run changed: the phones get it within IMAGE_MS.
    void changement();

signals:
    /// A phone was paired, or wrong codes paused the pairing: the window shows it anew.
    void appairageChange();

protected:
    bool handleRequest(const QHttpServerRequest& requete, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& requete, QTcpSocket* socket) override;

private:
    struct Phone {
        QWebSocket* socket;
        DebitPhone debit;
        Horloge::time_point dernier;
        int refus = 0;
    };
    void refuser(const QHttpServerRequest& requete, QTcpSocket* socket, int statut);
    void repondrePage(const QHttpServerRequest& requete, QTcpSocket* socket, bool apparie, int statut, bool erreur);
    void repondreJeton(const QHttpServerRequest& requete, QTcpSocket* socket, const QByteArray& jeton);
    void accueillir();
    void message(QWebSocket* socket, const QString& texte);
    void envoyer();
    void surveiller();
    QString langue(const QHttpServerRequest& requete) const;
    std::vector<Phone>::iterator trouver(QWebSocket* socket);

    ISourceWeb& source_;
    Appairage& appairage_;
    std::function<void(ActionDistante)> action_;
    std::function<Horloge::time_point()> horloge_;
    Traductions anglais_{QStringLiteral("en")};
    NomsMachine machine_;
    quint16 port_ = 0;
    std::uint64_t refuses_ = 0;
    std::vector<Phone> phones_;
    QTimer image_;
    QTimer veille_;
    std::optional<EtatWeb> envoye_;
    Horloge::time_point dernierEnvoi_{};
};

}  // namespace korvalen
