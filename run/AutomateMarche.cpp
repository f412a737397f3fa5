/*
 * Runs the run's state machine by looking up the current state and the incoming event in a fixed
 * table of transitions. A matching row moves `etat_` to its target and returns the action that
 * Marche must carry out; a pair with no row changes nothing and returns `Aucune`. `traiter` is the
 * only method that writes `etat_`, while `changerait`, `enMarche` and `lancementEnAttente` only
 * read it.
 */
#include "run/AutomateMarche.h"

#include <array>

namespace korvalen {

namespace {

using E = EtatMarche;
using V = EvenementMarche;
using A = ActionMarche;

// One row of the table: in state `depuis`, event `evenement` leads to `vers` and asks for
// `action`.
struct Transition {
    E depuis;
    V evenement;
    E vers;
    A action;
};

// Every change of state; a pair missing here leaves the state as it is and does nothing. The run
// button shows "Lancement" until the card has opened, so a click meanwhile asks for a start, and
// "Arret" from then on.
constexpr std::array TRANSITIONS = {
    Transition{E::Arrete, V::Bouton, E::Listage, A::Lister},
    Transition{E::Arrete, V::DemandeMarche, E::Listage, A::Lister},

    Transition{E::Listage, V::DemandeArret, E::ListageAnnule, A::Aucune},
    Transition{E::Listage, V::ListeFaite, E::Ouverture, A::Ouvrir},
    Transition{E::ListageAnnule, V::Bouton, E::Listage, A::Aucune},
    Transition{E::ListageAnnule, V::DemandeMarche, E::Listage, A::Aucune},
    Transition{E::ListageAnnule, V::ListeFaite, E::Arrete, A::Renoncer},

    Transition{E::Ouverture, V::DemandeArret, E::OuvertureAnnulee, A::Aucune},
    Transition{E::Ouverture, V::Ouverte, E::EnMarche, A::Demarrer},
    Transition{E::Ouverture, V::OuvertureRatee, E::Arrete, A::Echouer},
    Transition{E::OuvertureAnnulee, V::Bouton, E::Ouverture, A::Aucune},
    Transition{E::OuvertureAnnulee, V::DemandeMarche, E::Ouverture, A::Aucune},
    Transition{E::OuvertureAnnulee, V::Ouverte, E::Arrete, A::Arreter},
    Transition{E::OuvertureAnnulee, V::OuvertureRatee, E::Arrete, A::Echouer},

    Transition{E::EnMarche, V::Bouton, E::Arrete, A::Arreter},
    Transition{E::EnMarche, V::DemandeArret, E::Arrete, A::Arreter},
    Transition{E::EnMarche, V::NouveauxBlocs, E::Reouverture, A::Reouvrir},

    Transition{E::Reouverture, V::Bouton, E::ReouvertureAnnulee, A::Aucune},
    Transition{E::Reouverture, V::DemandeArret, E::ReouvertureAnnulee, A::Aucune},
    Transition{E::Reouverture, V::Reouverte, E::EnMarche, A::Reprendre},
    Transition{E::Reouverture, V::ReouvertureRatee, E::Arrete, A::EchouerEnMarche},
    Transition{E::ReouvertureAnnulee, V::DemandeMarche, E::Reouverture, A::Aucune},
    Transition{E::ReouvertureAnnulee, V::Reouverte, E::Arrete, A::Arreter},
    Transition{E::ReouvertureAnnulee, V::ReouvertureRatee, E::Arrete, A::Arreter},
};

// Linear scan of the 24 rows where the first match wins, so a second row for the same pair would
// never be reached; null when no row matches.
const Transition* trouver(E depuis, V e) {
    for (const Transition& t : TRANSITIONS) {
        if (t.depuis == depuis && t.evenement == e) return &t;
    }
    return nullptr;
}

}  // namespace

// Example: in `Ouverture`, `DemandeArret` gives `OuvertureAnnulee` with `Aucune`; the later
// `Ouverte` then gives `Arrete` with `Arreter`, so the card that opened meanwhile is closed.
ActionMarche AutomateMarche::traiter(EvenementMarche e) {
    const Transition* t = trouver(etat_, e);
    if (t == nullptr) return A::Aucune;
    etat_ = t->vers;
    return t->action;
}

// True even for rows whose action is `Aucune`: `DemandeMarche` in `ListageAnnule` returns to
// `Listage`. In `EnMarche`, `DemandeMarche` has no row, so this is false.
bool AutomateMarche::changerait(EvenementMarche e) const { return trouver(etat_, e) != nullptr; }

// A reopening, even one with a stop pending, still counts as running, because the card only closes
// when its answer comes.
bool AutomateMarche::enMarche() const {
    return etat_ == E::EnMarche || etat_ == E::Reouverture || etat_ == E::ReouvertureAnnulee;
}

// The four states before the first opening has answered.
bool AutomateMarche::lancementEnAttente() const {
    return etat_ == E::Listage || etat_ == E::ListageAnnule || etat_ == E::Ouverture || etat_ == E::OuvertureAnnulee;
}

// The `"?"` fallback covers a value outside the listed enumerators.
std::string_view nom(EtatMarche e) {
    switch (e) {
        case E::Arrete: return "Arrete";
        case E::Listage: return "Listage";
        case E::ListageAnnule: return "ListageAnnule";
        case E::Ouverture: return "Ouverture";
        case E::OuvertureAnnulee: return "OuvertureAnnulee";
        case E::EnMarche: return "EnMarche";
        case E::Reouverture: return "Reouverture";
        case E::ReouvertureAnnulee: return "ReouvertureAnnulee";
    }
    return "?";
}

}  // namespace korvalen
