/*
 * Decides, on the reader's thread, whether a finding is posted to the run. regler() stores a copy
 * of the run's state under the mutex, and aPoster() checks the cases that need no state first,
 * then replays the output steps on that state with the last posted levels and with the new ones,
 * posting when any output byte or lamp level differs.
 */
#include "audio/FiltreLectures.h"

#include "engine/Ecriture_Sortie.h"
#include "engine/NiveauxLampes.h"
#include "engine/Sorties.h"

namespace korvalen {

void FiltreLectures::regler(const Variables& v, bool niveauxLampes) {
    Variables e = v;
    for (auto* groupe : {&e.SortieA, &e.SortieB}) {
        for (Sortie& s : *groupe) s.nom.clear();
    }
    e.fichierINI.clear();
    e.repertoire.clear();
    e.fichierLUM.clear();
    e.modeLu.clear();
    // The copy and clearing happen before locking, so the reader waits only for the move.
    const std::lock_guard verrou(m_);
    etat_ = std::move(e);
    niveauxLampes_ = niveauxLampes;
}

bool FiltreLectures::aPoster(const LectureSon& l, Horloge::time_point maintenant) {
    bool poster = l.battement || l.finMusique || l.silence || !l.niveaux || !poste_ || maintenant - quand_ >= ECRAN;
    if (!poster) {
        const std::lock_guard verrou(m_);
        // The run has not told what it shows yet, or the chaser holds the outputs: only the
        // screen's pace counts then.
        if (!etat_) {
            poster = true;
        } else if (!etat_->chenillardActif) {
            // Both copies differ only in their levels, so any difference in output comes from the
            // levels alone.
            Variables avant = *etat_, apres = *etat_;
            avant.niveaux = *poste_;
            apres.niveaux = *l.niveaux;
            for (Variables* e : {&avant, &apres}) {
                comparerNiveaux(*e);
                appliquerSlow(*e);
            }
            poster = octetGroupeA(avant) != octetGroupeA(apres) || octetGroupeB(avant) != octetGroupeB(apres) ||
                     (niveauxLampes_ && niveauxLampes(avant) != niveauxLampes(apres));
        }
    }
    // Only a posted finding with levels resets the screen's pace and the baseline for the next
    // comparison.
    if (poster && l.niveaux) {
        poste_ = l.niveaux;
        quand_ = maintenant;
    }
    return poster;
}

}  // namespace korvalen
