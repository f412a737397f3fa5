/*
 * Checks everything a phone's browser sends before the program acts on it. decoderMessageWeb caps
 * the size, parses the JSON, picks the command by "c", and then requires the exact key set through
 * clesExactes and whole numbers in range through entier, building one ActionDistante.
 * lireFormulaireCode accepts only "code=" followed by six ASCII digits. hoteAdmis matches the Host
 * header against the NomsMachine that courants builds for the listening port, and origineAdmise
 * ties the Origin to that Host. DebitPhone::prendre is a token bucket that refills by whole
 * elapsed intervals.
 */
#include "web/ControleWeb.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkInterface>
#include <QSet>

namespace korvalen {

namespace {

// The keys a command takes, "c" included: any other key refuses the message.
bool clesExactes(const QJsonObject& o, std::initializer_list<QLatin1StringView> cles) {
    // Equal sizes plus every listed key present means there is no extra key, as long as the listed
    // keys are distinct. For example, {"c","i","bas","x"} has 4 keys against 3 and is refused.
    if (o.size() != static_cast<qsizetype>(cles.size())) return false;
    for (const QLatin1StringView cle : cles) {
        if (!o.contains(cle)) return false;
    }
    return true;
}

// A whole JSON number within 0..maximum.
std::optional<int> entier(const QJsonValue& v, int maximum) {
    if (!v.isDouble()) return std::nullopt;
    const double d = v.toDouble();
    // The range is tested before the int cast, so the cast never overflows. The round trip then
    // refuses fractions: 2.5 fails, while 2.0 passes as 2.
    if (d < 0 || d > maximum || d != static_cast<double>(static_cast<int>(d))) return std::nullopt;
    return static_cast<int>(d);
}

}  // namespace

std::optional<ActionDistante> decoderMessageWeb(QByteArrayView message) {
    // The size first: the parser never sees more than a page's message can be.
    if (message.isEmpty() || static_cast<std::size_t>(message.size()) > TAILLE_MESSAGE_WEB_MAX) return std::nullopt;
    QJsonParseError erreur{};
    const QJsonDocument doc = QJsonDocument::fromJson(message.toByteArray(), &erreur);
    if (erreur.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    const QJsonObject o = doc.object();
    const QJsonValue c = o.value(QLatin1StringView("c"));
    // A missing "c" reads as an undefined value, not a string, so it is refused like a wrong type.
    if (!c.isString()) return std::nullopt;
    const QString commande = c.toString();
    ActionDistante a;
    if (commande == QLatin1StringView("bouton")) {
        if (!clesExactes(o, {QLatin1StringView("c"), QLatin1StringView("i"), QLatin1StringView("bas")})) return std::nullopt;
        // The range 0..4 allows five button indexes.
        const std::optional<int> i = entier(o.value(QLatin1StringView("i")), 4);
        const QJsonValue bas = o.value(QLatin1StringView("bas"));
        if (!i || !bas.isBool()) return std::nullopt;
        a.type = ActionDistante::Type::BoutonDirect;
        a.index = *i;
        a.actif = bas.toBool();
        return a;
    }
    if (commande == QLatin1StringView("marche")) {
        if (!clesExactes(o, {QLatin1StringView("c"), QLatin1StringView("actif")})) return std::nullopt;
        const QJsonValue actif = o.value(QLatin1StringView("actif"));
        if (!actif.isBool()) return std::nullopt;
        a.type = ActionDistante::Type::Marche;
        a.actif = actif.toBool();
        return a;
    }
    if (commande == QLatin1StringView("init")) {
        if (!clesExactes(o, {QLatin1StringView("c")})) return std::nullopt;
        a.type = ActionDistante::Type::Initialisation;
        return a;
    }
    if (commande == QLatin1StringView("mode")) {
        if (!clesExactes(o, {QLatin1StringView("c"), QLatin1StringView("i")})) return std::nullopt;
        // A mode's position is bounded only by 9999 here.
        const std::optional<int> i = entier(o.value(QLatin1StringView("i")), 9999);
        if (!i) return std::nullopt;
        a.type = ActionDistante::Type::ModeParPosition;
        a.index = *i;
        return a;
    }
    return std::nullopt;
}

std::optional<QString> lireFormulaireCode(QByteArrayView corps) {
    static constexpr QByteArrayView PREFIXE("code=");
    // The size is checked before the prefix. The form is taken byte for byte, with no URL
    // decoding, so "code=12%2034" fails the digit test.
    if (static_cast<std::size_t>(corps.size()) > TAILLE_FORMULAIRE_MAX || !corps.startsWith(PREFIXE)) return std::nullopt;
    const QByteArrayView chiffres = corps.sliced(PREFIXE.size());
    // Exactly six characters: "code=12345" and "code=1234567" are both refused.
    if (chiffres.size() != 6) return std::nullopt;
    for (const char ch : chiffres) {
        if (ch < '0' || ch > '9') return std::nullopt;
    }
    return QString::fromLatin1(chiffres);
}

NomsMachine NomsMachine::courants(quint16 port) {
    NomsMachine m;
    m.port = port;
    // The loopback names are always admitted, whatever the interfaces.
    m.noms << QStringLiteral("localhost") << QStringLiteral("127.0.0.1");
    const QString hote = QHostInfo::localHostName().toLower();
    // The host name is lowered to match the lower-case comparison in hoteAdmis, and its ".local"
    // form is added next to it.
    if (!hote.isEmpty()) m.noms << hote << hote + QStringLiteral(".local");
    for (const QHostAddress& a : QNetworkInterface::allAddresses()) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol) m.noms << a.toString();
    }
    // An interface address may repeat a name already added, such as 127.0.0.1.
    m.noms.removeDuplicates();
    return m;
}

bool hoteAdmis(QByteArrayView host, const NomsMachine& machine) {
    if (host.isEmpty() || host.size() > 255) return false;
    // The last colon splits off the port, so "localhost:8080" gives the name "localhost" and the
    // port "8080".
    const qsizetype deuxPoints = host.lastIndexOf(':');
    QByteArrayView nom = host;
    if (deuxPoints >= 0) {
        // The port as a browser writes it, digit for digit: "08080" or "+8080" is another name.
        if (host.sliced(deuxPoints + 1) != QByteArray::number(machine.port)) return false;
        nom = host.first(deuxPoints);
    } else if (machine.port != 80) {
        return false;
    }
    // Lowered here as well, so "LocalHost:8080" matches "localhost".
    return machine.noms.contains(QString::fromLatin1(nom).toLower());
}

bool origineAdmise(QByteArrayView origin, QByteArrayView host) {
    static constexpr QByteArrayView HTTP("http://");
    return !host.isEmpty() && origin.size() == HTTP.size() + host.size() && origin.startsWith(HTTP) &&
           QByteArrayView(origin.sliced(HTTP.size())).compare(host, Qt::CaseInsensitive) == 0;
}

// Example: after a burst of 40 messages, jetons_ is 0. Sixty ms later, gagnes is 2, jetons_
// becomes 2, and dernier_ moves by 50 ms, so the remaining 10 ms counts toward the next token.
bool DebitPhone::prendre(Horloge::time_point instant) {
    // An instant at or before dernier_ adds no tokens.
    if (instant > dernier_) {
        const auto gagnes = (instant - dernier_) / INTERVALLE;
        if (gagnes > 0) {
            // The sum is capped at CAPACITE before it is narrowed back to int, so a long silence
            // gives at most a full burst.
            jetons_ = static_cast<int>(std::min<long long>(CAPACITE, jetons_ + gagnes));
            dernier_ += gagnes * INTERVALLE;
        }
    }
    if (jetons_ == 0) return false;
    --jetons_;
    return true;
}

}  // namespace korvalen
