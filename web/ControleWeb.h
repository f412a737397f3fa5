#pragma once
// What a stranger's browser may send, read strictly: the page's messages, the pairing form, the
// Host and Origin headers, and how fast one phone may press.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <chrono>
#include <cstddef>
#include <optional>

#include "remote/ActionDistante.h"

namespace korvalen {

/// Longest message a page may send over its connection, in bytes; a longer one is never parsed.
inline constexpr std::size_t TAILLE_MESSAGE_WEB_MAX = 256;
/// Longest pairing form, in bytes.
inline constexpr std::size_t TAILLE_FORMULAIRE_MAX = 64;

/// One message of the page: a JSON object with "c" among "bouton", "marche", "init", "mode" and
/// exactly the arguments of that command; nothing for anything else (too long, unreadable, an
/// unknown command or key, a value of the wrong type or out of range).
std::optional<ActionDistante> decoderMessageWeb(QByteArrayView message);

/// The six-digit code of the pairing form "code=123456"; nothing for any other body.
std::optional<QString> lireFormulaireCode(QByteArrayView corps);

/// The names a page's address may give this computer: "localhost", its host name and its addresses.
struct NomsMachine {
    QStringList noms;  // lower case, without port
    quint16 port = 0;
    /// Those of this machine now (its interfaces' IPv4 addresses included).
    static NomsMachine courants(quint16 port);
};

/// Whether a Host header names this computer on the server's port ("192.168.1.5:8080",
/// "localhost:8080"); a foreign name (a rebinding domain) or port is refused.
bool hoteAdmis(QByteArrayView host, const NomsMachine& machine);
/// Whether a WebSocket's Origin is the page's own, "http://" and the Host it was sent to.
bool origineAdmise(QByteArrayView origin, QByteArrayView host);

/// How many messages a phone may send: a burst of CAPACITE, then one per INTERVALLE.
class DebitPhone {
public:
    using Horloge = std::chrono::steady_clock;
    static constexpr int CAPACITE = 40;
    static constexpr Horloge::duration INTERVALLE = std::chrono::milliseconds(25);

    explicit DebitPhone(Horloge::time_point debut) : dernier_(debut) {}
    /// Takes one message at `instant`; false when the phone is over its rate (the message is dropped).
    bool prendre(Horloge::time_point instant);

private:
    Horloge::time_point dernier_;
    int jetons_ = CAPACITE;
};

}  // namespace korvalen
