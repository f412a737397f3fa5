/*
 * Tests that raisonSysteme turns an errno value into a translatable French text, with set wording
 * for common file and connection errors and a symbol-plus-number fallback for the rest. It also
 * tests that raisonDossier gives an empty text for a folder it can list and a reason otherwise.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "doubles/TemporaryFolder.h"
#include "engine/RaisonSysteme.h"

namespace korvalen {
namespace {

TEST(RaisonSysteme, CommonReasonsAreOurOwnWordingOthersTheirSymbol) {
    struct Cas {
        int erreur;
        std::string attendu;
    };
    // Each errno is paired with its exact expected text; EPROTO's number comes from
    // std::to_string, so the expectation holds whatever value the platform gives it.
    const Cas cas[] = {
        {ENOENT, "fichier ou dossier introuvable"},
        {EACCES, "permission refusée"},
        {EPERM, "opération non permise"},
        {EBUSY, "périphérique ou ressource occupé"},
        {ENOSPC, "plus de place sur le disque"},
        {EROFS, "système de fichiers en lecture seule"},
        {EDQUOT, "quota de disque dépassé"},
        {ENAMETOOLONG, "nom trop long"},
        {EIO, "erreur d'entrée-sortie"},
        {ENOTDIR, "un élément du chemin n'est pas un dossier"},
        // What a stopped or hung olad or sound server gives.
        {ECONNREFUSED, "connexion refusée (le service n'est pas lancé ?)"},
        {ETIMEDOUT, "pas de réponse dans le délai"},
        {ECONNRESET, "connexion coupée par l'autre côté"},
        {EPIPE, "connexion fermée par l'autre côté"},
        // A reason nobody meets here: its symbol in our wording, never the C library's text.
        {EPROTO, "erreur système EPROTO (n° " + std::to_string(EPROTO) + ")"},
    };
    for (const Cas& c : cas) {
        const Texte raison = raisonSysteme(c.erreur);
        EXPECT_EQ(raison.francais(), c.attendu) << "errno " << c.erreur;
        // The fallback must be marked translatable too, like the set wordings.
        EXPECT_TRUE(raison.traduisible) << "errno " << c.erreur;
    }
}

TEST(RaisonSysteme, AFolderThatCannotBeListedSaysWhy) {
    test::TemporaryFolder dossier;
    // A new temporary folder can be listed, so there is no reason to give.
    EXPECT_TRUE(raisonDossier(dossier.path()).vide());
    EXPECT_EQ(raisonDossier(dossier.path() + "/absent").francais(), "fichier ou dossier introuvable");
    const std::string fichier = dossier.file("f.lum");
    test::TemporaryFolder::write(fichier, "x");
    // A regular file named as a folder gives the ENOTDIR wording, not the not-found one.
    EXPECT_EQ(raisonDossier(fichier).francais(), "un élément du chemin n'est pas un dossier");
}

}  // namespace
}  // namespace korvalen
