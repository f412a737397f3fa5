/*
 * Reads the [OSC] "Retour" and "Clients" lists into host-order IPv4 addresses and networks, and
 * filters senders with them. A text over the length limit is refused before any entry is read.
 * Otherwise it is split on commas and trimmed, and each unreadable entry is skipped; the optional
 * ErreurListe keeps the first reason only. `lireRetour` also refuses hosts that reach more than
 * one computer, using the broadcast addresses from `diffusionsLocales`. `FiltreClients` combines
 * `lireClients` with the rule that a list without entries admits everyone.
 */
#include "remote/ReseauxOsc.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>
#include <charconv>

namespace korvalen {
namespace {

// Only spaces and tabs are trimmed; any other character stays part of the entry and makes it
// unreadable.
std::string_view sansEspaces(std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
    return t;
}

// The entries between commas; an empty text has none, but an empty entry between two commas is one.
std::vector<std::string_view> entrees(std::string_view texte) {
    std::vector<std::string_view> liste;
    // A text of blanks alone gives no entries, but "a,,b" gives three, and the empty middle one is
    // later refused as unreadable.
    if (sansEspaces(texte).empty()) return liste;
    for (;;) {
        // For the last entry, `virgule` is npos and substr takes the rest of the text.
        const std::size_t virgule = texte.find(',');
        liste.push_back(sansEspaces(texte.substr(0, virgule)));
        if (virgule == std::string_view::npos) return liste;
        texte.remove_prefix(virgule + 1);
    }
}

// A decimal number of at most `chiffres` digits within 0..maximum, the whole text.
std::optional<unsigned> nombre(std::string_view t, unsigned maximum, std::size_t chiffres) {
    // The digit limit comes first, so with 3 digits "0001" is refused. The `fin` check then
    // refuses trailing characters, as in "12a", and an overflow fails through `ec`.
    if (t.empty() || t.size() > chiffres) return std::nullopt;
    unsigned valeur = 0;
    const auto [fin, ec] = std::from_chars(t.data(), t.data() + t.size(), valeur);
    if (ec != std::errc() || fin != t.data() + t.size() || valeur > maximum) return std::nullopt;
    return valeur;
}

void dire(ErreurListe* erreur, Texte texte) {
    // Only the first problem is kept; later ones in the same list are not reported.
    if (erreur != nullptr && erreur->texte.vide()) erreur->texte = std::move(texte);
}

// A list longer than any read whole was cut: what is left of it may name another network or port.
bool coupee(std::string_view texte, ErreurListe* erreur) {
    if (texte.size() <= LONGUEUR_TELECOMMANDE_MAX) return false;
    dire(erreur, Texte(TRADUISIBLE("Korvalen", "La liste dépasse %1 caractères : elle est écartée en entier."),
                       {Texte::tel(std::to_string(LONGUEUR_TELECOMMANDE_MAX))}));
    return true;
}

// Prefix 0 is a special case because shifting a 32-bit value by 32 is undefined; e.g. prefix 24
// gives 0xFFFFFF00. Callers keep the prefix in 0..32.
std::uint32_t masque(int prefixe) { return prefixe == 0 ? 0 : ~std::uint32_t{0} << (32 - prefixe); }

}  // namespace

bool ReseauIPv4::contient(std::uint32_t hote) const { return (hote & masque(prefixe)) == (adresse & masque(prefixe)); }

std::optional<std::uint32_t> lireIPv4(std::string_view texte) {
    std::uint32_t adresse = 0;
    for (int i = 0; i < 4; ++i) {
        // The first three octets end at a dot and the fourth at the end of the text, so in
        // "1.2.3.4.5" the last part, "4.5", is refused by `nombre`.
        const std::size_t point = i < 3 ? texte.find('.') : texte.size();
        if (point == std::string_view::npos) return std::nullopt;
        const std::optional<unsigned> octet = nombre(texte.substr(0, point), 255, 3);
        if (!octet) return std::nullopt;
        adresse = adresse << 8 | *octet;
        texte.remove_prefix(i < 3 ? point + 1 : point);
    }
    return adresse;
}

std::string texteIPv4(std::uint32_t a) {
    return std::to_string(a >> 24) + "." + std::to_string((a >> 16) & 0xFF) + "." + std::to_string((a >> 8) & 0xFF) +
           "." + std::to_string(a & 0xFF);
}

namespace {

// Why feedback cannot go to this host, or null: the kernel refuses to send to these, or sends to
// many hosts at once, never a tablet.
const char* refusHote(std::uint32_t hote, const std::vector<std::uint32_t>& diffusions) {
    if (hote >> 24 == 0) {
        return TRADUISIBLE("Korvalen", "« %1 » ne désigne aucun ordinateur : écrivez l'adresse de la "
                                       "tablette, par exemple 192.168.1.20:9000.");
    }
    if (hote >> 28 == 0xE) {
        return TRADUISIBLE("Korvalen", "« %1 » est une adresse de multidiffusion : l'état des lampes ne "
                                       "va qu'à l'adresse d'un ordinateur, par exemple 192.168.1.20:9000.");
    }
    if (hote >> 28 == 0xF || std::find(diffusions.begin(), diffusions.end(), hote) != diffusions.end()) {
        return TRADUISIBLE("Korvalen", "« %1 » est une adresse de diffusion (broadcast) : l'état des lampes "
                                       "ne va qu'à l'adresse d'un ordinateur, par exemple "
                                       "192.168.1.20:9000.");
    }
    return nullptr;
}

}  // namespace

std::vector<AdresseUdp> lireRetour(std::string_view texte, ErreurListe* erreur, const std::vector<std::uint32_t>& diffusions) {
    std::vector<AdresseUdp> liste;
    if (coupee(texte, erreur)) return liste;
    for (const std::string_view e : entrees(texte)) {
        const std::size_t deuxPoints = e.rfind(':');
        const std::optional<std::uint32_t> hote =
            deuxPoints == std::string_view::npos ? std::nullopt : lireIPv4(e.substr(0, deuxPoints));
        const std::optional<unsigned> port =
            deuxPoints == std::string_view::npos ? std::nullopt : nombre(e.substr(deuxPoints + 1), 65535, 5);
        // A missing colon, an unreadable part and port 0 all get the same sentence; only a
        // readable pair goes on to `refusHote`.
        const char* refus = hote && port && *port != 0
                                ? refusHote(*hote, diffusions)
                                : TRADUISIBLE("Korvalen", "« %1 » n'est pas une adresse de retour : écrivez l'adresse "
                                                          "IPv4 et le port, par exemple 192.168.1.20:9000.");
        if (refus != nullptr) {
            dire(erreur, Texte(refus, {Texte::tel(std::string(e))}));
            continue;
        }
        // A repeated address would get every change as many times over.
        const AdresseUdp a{*hote, static_cast<std::uint16_t>(*port)};
        // Duplicates are compared on host and port together, and the first occurrence keeps its
        // place in the order.
        if (std::find(liste.begin(), liste.end(), a) == liste.end()) liste.push_back(a);
    }
    return liste;
}

std::vector<std::uint32_t> diffusionsLocales() {
    std::vector<std::uint32_t> liste;
    ifaddrs* interfaces = nullptr;
    // If the kernel cannot list interfaces, the list is empty and only the fixed ranges in
    // `refusHote` are refused.
    if (getifaddrs(&interfaces) != 0) return liste;
    for (const ifaddrs* i = interfaces; i != nullptr; i = i->ifa_next) {
        // An interface without broadcast, such as the loopback, or with a non-IPv4 address is
        // skipped.
        if ((i->ifa_flags & IFF_BROADCAST) == 0 || i->ifa_broadaddr == nullptr || i->ifa_broadaddr->sa_family != AF_INET) {
            continue;
        }
        const std::uint32_t diffusion = ntohl(reinterpret_cast<const sockaddr_in*>(i->ifa_broadaddr)->sin_addr.s_addr);
        // A network of one address (a /32 link) gives its own address as its broadcast.
        const bool soiMeme = i->ifa_addr != nullptr && i->ifa_addr->sa_family == AF_INET &&
                             ntohl(reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr) == diffusion;
        // Leaving it out keeps that address usable as a feedback target.
        if (!soiMeme) liste.push_back(diffusion);
    }
    freeifaddrs(interfaces);
    return liste;
}

std::vector<ReseauIPv4> lireClients(std::string_view texte, ErreurListe* erreur) {
    std::vector<ReseauIPv4> liste;
    if (coupee(texte, erreur)) return liste;
    for (const std::string_view e : entrees(texte)) {
        // Without '/', substr takes the whole entry and the prefix is 32: a single host.
        const std::size_t barre = e.find('/');
        const std::optional<std::uint32_t> adresse = lireIPv4(e.substr(0, barre));
        const std::optional<unsigned> prefixe =
            barre == std::string_view::npos ? std::optional<unsigned>(32) : nombre(e.substr(barre + 1), 32, 2);
        if (!adresse || !prefixe) {
            dire(erreur, Texte(TRADUISIBLE("Korvalen", "« %1 » n'est pas un réseau : écrivez une adresse IPv4 suivie de "
                                                       "la longueur du préfixe, par exemple 192.168.1.0/24, ou une seule "
                                                       "adresse."),
                               {Texte::tel(std::string(e))}));
            continue;
        }
        const int p = static_cast<int>(*prefixe);
        if ((*adresse & ~masque(p)) != 0) {
            // Taken as its network, a slip in the prefix would let in far more than was meant.
            dire(erreur, Texte(TRADUISIBLE("Korvalen", "« %1 » n'est pas un réseau : l'adresse a des bits à 1 au-delà "
                                                       "des %2 premiers. Corrigez la longueur du préfixe "
                                                       "(192.168.1.0/24, par exemple) ou écrivez le réseau lui-même, "
                                                       "%3/%2."),
                               {Texte::tel(std::string(e)), Texte::tel(std::to_string(p)),
                                Texte::tel(texteIPv4(*adresse & masque(p)))}));
            continue;
        }
        liste.push_back({*adresse, p});
    }
    return liste;
}

FiltreClients::FiltreClients(std::string_view texte, ErreurListe* erreur)
    : tous_(entrees(texte).empty()), reseaux_(lireClients(texte, erreur)) {}

bool FiltreClients::autorise(std::uint32_t hote) const {
    if (tous_) return true;
    for (const ReseauIPv4& r : reseaux_) {
        if (r.contient(hote)) return true;
    }
    return false;
}

bool FiltreClients::admetBouclage() const {
    const ReseauIPv4 bouclage{0x7F000000, 8};
    if (tous_) return true;
    // Two networks meet when the wider one holds the other's address.
    return std::any_of(reseaux_.begin(), reseaux_.end(), [&](const ReseauIPv4& r) {
        return r.prefixe <= bouclage.prefixe ? r.contient(bouclage.adresse) : bouclage.contient(r.adresse);
    });
}

}  // namespace korvalen
