#include "remote/OscLiblo.h"

#include <arpa/inet.h>
#include <lo/lo.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/RaisonSysteme.h"

namespace korvalen {

// Joining here runs before `reception_` and the descriptors are destroyed, so `ecouter` never
// outlives them.
OscLiblo::~OscLiblo() { fermer(); }

void OscLiblo::fermer() {
    // Writing 1 to the eventfd makes the thread's poll return with its second entry set, so
    // `ecouter` returns and the join cannot hang.
    if (fil_.joinable()) {
        const std::uint64_t un = 1;
        [[maybe_unused]] const ssize_t n = write(reveil_, &un, sizeof un);
        fil_.join();
    }
    // Each descriptor goes back to -1, so a second call, from the next `ouvrir` or the destructor,
    // closes nothing twice.
    for (int* fd : {&socket_, &envoi_, &reveil_}) {
        if (*fd >= 0) close(*fd);
        *fd = -1;
    }
}

std::optional<Texte> OscLiblo::ouvrir(const ReglagesOsc& reglages, Reception reception) {
    fermer();
    reception_ = std::move(reception);
    // No failure path has started the thread yet, and `reveil_` is created last, so closing the
    // two sockets is all the cleanup needed.
    const auto echec = [&](int erreur) -> std::optional<Texte> {
        for (int* fd : {&socket_, &envoi_}) {
            if (*fd >= 0) close(*fd);
            *fd = -1;
        }
        return Texte(reglages.reseau ? TRADUISIBLE("Korvalen", "Korvalen n'a pas pu ouvrir le port OSC %1 (réseau) : %2. "
                                                               "Le programme continue sans commande OSC.")
                                     : TRADUISIBLE("Korvalen", "Korvalen n'a pas pu ouvrir le port OSC %1 (local) : %2. "
                                                               "Le programme continue sans commande OSC."),
                     {Texte::tel(std::to_string(reglages.port)), raisonSysteme(erreur)});
    };
    socket_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (socket_ < 0) return echec(errno);
    sockaddr_in adresse{};
    adresse.sin_family = AF_INET;
    adresse.sin_port = htons(reglages.port);
    adresse.sin_addr.s_addr = htonl(reglages.reseau ? INADDR_ANY : INADDR_LOOPBACK);
    if (bind(socket_, reinterpret_cast<const sockaddr*>(&adresse), sizeof adresse) != 0) return echec(errno);
    if (!reglages.reseau) {
        envoi_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (envoi_ < 0) return echec(errno);
        // What a surface might send back to it waits in as small a buffer as the kernel allows.
        const int petit = 0;
        setsockopt(envoi_, SOL_SOCKET, SO_RCVBUF, &petit, sizeof petit);
    }
    reveil_ = eventfd(0, EFD_CLOEXEC);
    if (reveil_ < 0) return echec(errno);
    // The thread starts last, once every descriptor it reads exists; it reads `socket_` and
    // `reveil_` without a lock.
    fil_ = std::thread([this] { ecouter(); });
    return std::nullopt;
}

void OscLiblo::ecouter() {
    // The largest UDP payload: a longer packet cannot arrive whole.
    std::vector<unsigned char> paquet(65536);
    pollfd attente[2] = {{socket_, POLLIN, 0}, {reveil_, POLLIN, 0}};
    for (;;) {
        // A timeout of -1 waits with no limit; an interrupting signal retries, and any other poll
        // failure ends the thread.
        if (poll(attente, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // The wake-up wins even over a waiting datagram, so `fermer` is never held up by traffic.
        if (attente[1].revents != 0) return;
        sockaddr_in de{};
        socklen_t taille = sizeof de;
        // MSG_DONTWAIT: should nothing be there after all, recvfrom fails and the loop polls
        // again, where the eventfd can still wake it.
        const ssize_t n =
            recvfrom(socket_, paquet.data(), paquet.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&de), &taille);
        if (n < 0 || de.sin_family != AF_INET) continue;
        char hote[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &de.sin_addr, hote, sizeof hote);
        // Handed over unread: the sender is judged before any byte of it is.
        reception_(std::span<const std::uint8_t>(paquet.data(), static_cast<std::size_t>(n)),
                   ClientOsc{hote, ntohs(de.sin_port)});
    }
}

void OscLiblo::envoyer(const ClientOsc& a, const std::string& adresse, const std::vector<std::int32_t>& valeurs) {
    // Nothing is sent while closed.
    if (socket_ < 0) return;
    sockaddr_in vers{};
    vers.sin_family = AF_INET;
    vers.sin_port = htons(static_cast<std::uint16_t>(a.port));
    if (inet_pton(AF_INET, a.hote.c_str(), &vers.sin_addr) != 1) return;
    lo_message m = lo_message_new();
    for (const std::int32_t v : valeurs) lo_message_add_int32(m, v);
    std::size_t taille = 0;
    // Given no buffer, liblo allocates one and puts its size in `taille`; it is released with
    // std::free below.
    void* donnees = lo_message_serialise(m, adresse.c_str(), nullptr, &taille);
    lo_message_free(m);
    if (donnees == nullptr) return;
    // A surface that reads nothing must not hold up the window's thread: a full buffer drops the packet.
    const bool bouclage = (ntohl(vers.sin_addr.s_addr) >> 24) == 127;
    sendto(envoi_ >= 0 && !bouclage ? envoi_ : socket_, donnees, taille, MSG_DONTWAIT,
           reinterpret_cast<const sockaddr*>(&vers), sizeof vers);
    std::free(donnees);
}

}  // namespace korvalen
