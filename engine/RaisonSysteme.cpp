#include "engine/RaisonSysteme.h"

#include <dirent.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace korvalen {

namespace {

struct Raison {
    int erreur;
    const char* texte;
};

// The C library speaks the language of its own locale, not the one Korvalen chose: the reasons
// that files, folders, the port, the network, olad and the sound server actually give are worded
// here, and translated where they are shown.
constexpr Raison RAISONS[] = {
    {ENOENT, TRADUISIBLE("Korvalen", "fichier ou dossier introuvable")},
    {ENOTDIR, TRADUISIBLE("Korvalen", "un élément du chemin n'est pas un dossier")},
    {EISDIR, TRADUISIBLE("Korvalen", "c'est un dossier")},
    {EACCES, TRADUISIBLE("Korvalen", "permission refusée")},
    {EPERM, TRADUISIBLE("Korvalen", "opération non permise")},
    {EBUSY, TRADUISIBLE("Korvalen", "périphérique ou ressource occupé")},
    {ENOSPC, TRADUISIBLE("Korvalen", "plus de place sur le disque")},
    {EROFS, TRADUISIBLE("Korvalen", "système de fichiers en lecture seule")},
    {EDQUOT, TRADUISIBLE("Korvalen", "quota de disque dépassé")},
    {ENAMETOOLONG, TRADUISIBLE("Korvalen", "nom trop long")},
    {EIO, TRADUISIBLE("Korvalen", "erreur d'entrée-sortie")},
    {ENXIO, TRADUISIBLE("Korvalen", "périphérique absent")},
    {ENODEV, TRADUISIBLE("Korvalen", "périphérique absent")},
    {EFBIG, TRADUISIBLE("Korvalen", "fichier trop grand")},
    {EADDRINUSE, TRADUISIBLE("Korvalen", "port déjà utilisé par un autre programme")},
    {EADDRNOTAVAIL, TRADUISIBLE("Korvalen", "adresse absente de cette machine")},
    // A stopped, hung or restarted service (olad, the sound server) and the network on the way.
    {ECONNREFUSED, TRADUISIBLE("Korvalen", "connexion refusée (le service n'est pas lancé ?)")},
    {ETIMEDOUT, TRADUISIBLE("Korvalen", "pas de réponse dans le délai")},
    {ECONNRESET, TRADUISIBLE("Korvalen", "connexion coupée par l'autre côté")},
    {ECONNABORTED, TRADUISIBLE("Korvalen", "connexion abandonnée")},
    {EPIPE, TRADUISIBLE("Korvalen", "connexion fermée par l'autre côté")},
    {ENOTCONN, TRADUISIBLE("Korvalen", "pas de connexion")},
    {EHOSTUNREACH, TRADUISIBLE("Korvalen", "machine injoignable")},
    {ENETUNREACH, TRADUISIBLE("Korvalen", "réseau injoignable")},
    {ENETDOWN, TRADUISIBLE("Korvalen", "réseau hors service")},
    {EAGAIN, TRADUISIBLE("Korvalen", "ressource momentanément indisponible")},
    {ECANCELED, TRADUISIBLE("Korvalen", "opération annulée")},
    {EINTR, TRADUISIBLE("Korvalen", "appel interrompu")},
    {ENOMEM, TRADUISIBLE("Korvalen", "plus assez de mémoire")},
    {EMFILE, TRADUISIBLE("Korvalen", "trop de fichiers ouverts")},
    {ENFILE, TRADUISIBLE("Korvalen", "trop de fichiers ouverts")},
    {EINVAL, TRADUISIBLE("Korvalen", "argument invalide")},
};

}  // namespace

Texte raisonSysteme(int erreur) {
    for (const Raison& r : RAISONS)
        if (r.erreur == erreur) return Texte(r.texte);
    // Any other: its symbol, the same in every language, framed in Korvalen's.
    const char* symbole = ::strerrorname_np(erreur);
    return Texte(TRADUISIBLE("Korvalen", "erreur système %1 (n° %2)"),
                 {Texte::tel(symbole != nullptr ? symbole : "?"), Texte::tel(std::to_string(erreur))});
}

Texte raisonDossier(const std::string& dossier) {
    DIR* d = ::opendir(dossier.c_str());
    if (!d) return raisonSysteme(errno);
    ::closedir(d);
    return {};
}

}  // namespace korvalen
