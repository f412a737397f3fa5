// The run's state from "Lancement" to "Arret", as sequences of presses and answers of the sound system.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/AutomateMarche.h"

using namespace korvalen;

namespace {

using V = EvenementMarche;
using A = ActionMarche;
using E = EtatMarche;

// One scenario: the events fed in order to a fresh automaton, the actions it must answer with, the
// state it must end in and the two flags read at the end.
struct Cas {
    const char* nom;
    std::vector<V> evenements;
    std::vector<A> actions;  // every action other than Aucune, in order
    // Compared through nom() at the end of the test, not as the enum value itself.
    E fin;
    bool enMarche;  // the run button shows "Arret"
    bool enAttente; // the close box is refused while the start waits
};

// The shortest way to running: a press, the list arriving, the card opening, answered by Lister,
// Ouvrir, Demarrer; the running cases extend these two vectors with puis.
const std::vector<V> LANCE = {V::Bouton, V::ListeFaite, V::Ouverte};
const std::vector<A> LANCE_A = {A::Lister, A::Ouvrir, A::Demarrer};
// LANCE followed by an Appliquer that wants other blocks, which leaves the automaton in
// Reouverture and adds Reouvrir; the re-opening cases start from here.
const std::vector<V> REOUVRE = {V::Bouton, V::ListeFaite, V::Ouverte, V::NouveauxBlocs};
const std::vector<A> REOUVRE_A = {A::Lister, A::Ouvrir, A::Demarrer, A::Reouvrir};

// Takes debut by value, so the shared LANCE and REOUVRE vectors are never changed; for example
// puis(LANCE, {V::Bouton}) gives Bouton, ListeFaite, Ouverte, Bouton.
std::vector<V> puis(std::vector<V> debut, std::initializer_list<V> suite) {
    debut.insert(debut.end(), suite);
    return debut;
}
// The same for actions; the two overloads differ only in the element type.
std::vector<A> puis(std::vector<A> debut, std::initializer_list<A> suite) {
    debut.insert(debut.end(), suite);
    return debut;
}

// B: the run button, M / S: a remote's start / stop, L: the list comes, O / X: the card opens /
// does not, N: "Appliquer" wants other blocks, R / F: the card opens again / does not.
const std::vector<Cas> CAS = {
    // Stopped.
    {"Lancement lists the devices first", {V::Bouton}, {A::Lister}, E::Listage, false, true},
    {"a remote start lists as Lancement does", {V::DemandeMarche}, {A::Lister}, E::Listage, false, true},
    {"a remote stop while stopped changes nothing", {V::DemandeArret}, {}, E::Arrete, false, false},
    {"Appliquer while stopped waits for the next start", {V::NouveauxBlocs}, {}, E::Arrete, false, false},
    // The listing under way.
    {"a listing that never answers: presses wait for it, one listing",
     {V::Bouton, V::Bouton, V::DemandeMarche}, {A::Lister}, E::Listage, false, true},
    {"a remote stop while listing: no opening", {V::Bouton, V::DemandeArret, V::ListeFaite},
     {A::Lister, A::Renoncer}, E::Arrete, false, false},
    {"a remote stop, then Lancement while listing: it opens",
     {V::Bouton, V::DemandeArret, V::Bouton, V::ListeFaite}, {A::Lister, A::Ouvrir}, E::Ouverture, false, true},
    {"a remote stop, then start while listing: it opens",
     {V::Bouton, V::DemandeArret, V::DemandeMarche, V::ListeFaite}, {A::Lister, A::Ouvrir}, E::Ouverture, false, true},
    {"Appliquer while listing is taken by the opening", {V::Bouton, V::NouveauxBlocs, V::ListeFaite},
     {A::Lister, A::Ouvrir}, E::Ouverture, false, true},
    // The opening under way.
    {"an opening that answers starts the run", LANCE, LANCE_A, E::EnMarche, true, false},
    {"an opening that fails says so, stopped", {V::Bouton, V::ListeFaite, V::OuvertureRatee},
     {A::Lister, A::Ouvrir, A::Echouer}, E::Arrete, false, false},
    {"an opening that never answers: Lancement and a remote start do nothing",
     {V::Bouton, V::ListeFaite, V::Bouton, V::DemandeMarche}, {A::Lister, A::Ouvrir}, E::Ouverture, false, true},
    {"a remote stop while opening is kept for its end",
     {V::Bouton, V::ListeFaite, V::DemandeArret, V::Ouverte}, {A::Lister, A::Ouvrir, A::Arreter}, E::Arrete, false,
     false},
    {"a remote stop, then start while opening: it runs",
     {V::Bouton, V::ListeFaite, V::DemandeArret, V::DemandeMarche, V::Ouverte}, LANCE_A, E::EnMarche, true, false},
    {"a remote stop, then Lancement while opening: it runs",
     {V::Bouton, V::ListeFaite, V::DemandeArret, V::Bouton, V::Ouverte}, LANCE_A, E::EnMarche, true, false},
    {"a remote stop while an opening fails: it says so",
     {V::Bouton, V::ListeFaite, V::DemandeArret, V::OuvertureRatee}, {A::Lister, A::Ouvrir, A::Echouer}, E::Arrete,
     false, false},
    {"Appliquer while opening is taken by the start", {V::Bouton, V::ListeFaite, V::NouveauxBlocs, V::Ouverte},
     LANCE_A, E::EnMarche, true, false},
    // Running.
    {"Arret stops", puis(LANCE, {V::Bouton}), puis(LANCE_A, {A::Arreter}), E::Arrete, false, false},
    {"a remote stop stops", puis(LANCE, {V::DemandeArret}), puis(LANCE_A, {A::Arreter}), E::Arrete, false, false},
    {"a remote start while running changes nothing", puis(LANCE, {V::DemandeMarche}), LANCE_A, E::EnMarche, true,
     false},
    {"a late list while running changes nothing", puis(LANCE, {V::ListeFaite}), LANCE_A, E::EnMarche, true, false},
    {"Appliquer with other blocks opens the card again", REOUVRE, REOUVRE_A, E::Reouverture, true, false},
    {"Lancement again after a stop lists again", puis(LANCE, {V::Bouton, V::Bouton}),
     puis(LANCE_A, {A::Arreter, A::Lister}), E::Listage, false, true},
    // The card opening again during the run.
    {"opened again, the run goes on", puis(REOUVRE, {V::Reouverte}), puis(REOUVRE_A, {A::Reprendre}), E::EnMarche,
     true, false},
    {"not opened again, the run ends and says so", puis(REOUVRE, {V::ReouvertureRatee}),
     puis(REOUVRE_A, {A::EchouerEnMarche}), E::Arrete, false, false},
    {"Arret during the re-opening ends the run once it has ended", puis(REOUVRE, {V::Bouton, V::Reouverte}),
     puis(REOUVRE_A, {A::Arreter}), E::Arrete, false, false},
    {"a remote stop during the re-opening is kept", puis(REOUVRE, {V::DemandeArret, V::Reouverte}),
     puis(REOUVRE_A, {A::Arreter}), E::Arrete, false, false},
    {"Arret during a re-opening that fails ends the run without a word",
     puis(REOUVRE, {V::Bouton, V::ReouvertureRatee}), puis(REOUVRE_A, {A::Arreter}), E::Arrete, false, false},
    {"a remote start after a stop during the re-opening keeps the run",
     puis(REOUVRE, {V::DemandeArret, V::DemandeMarche, V::Reouverte}), puis(REOUVRE_A, {A::Reprendre}), E::EnMarche,
     true, false},
    {"Appliquer again during the re-opening is taken once it has ended",
     puis(REOUVRE, {V::NouveauxBlocs, V::Reouverte}), puis(REOUVRE_A, {A::Reprendre}), E::EnMarche, true, false},
    {"a re-opening that never answers: Arret kept, the run shows running",
     puis(REOUVRE, {V::Bouton, V::Bouton, V::DemandeArret}), REOUVRE_A, E::ReouvertureAnnulee, true, false},
};

}  // namespace

// Each case gets its own AutomateMarche, so no state carries over from one scenario to the next.
TEST(AutomateMarche, everyPressAndAnswerInEveryState) {
    for (const Cas& c : CAS) {
        // Failures inside the loop are reported with the case's name, which is the only thing that
        // tells the cases apart.
        SCOPED_TRACE(c.nom);
        AutomateMarche a;
        std::vector<A> actions;
        for (const V e : c.evenements) {
            // Asked before traiter, on the same state, so the answer describes the event about to
            // be handled.
            const bool change = a.changerait(e);
            // Saved before traiter because traiter may move the state; the check below needs the
            // state as it was before.
            const E avant = a.etat();
            const A action = a.traiter(e);
            // An event a state does not expect neither moves it nor acts.
            if (!change) {
                // Only checked when changerait says no; when it says yes, nothing is asserted
                // about the step itself.
                EXPECT_EQ(a.etat(), avant);
                EXPECT_EQ(action, A::Aucune);
            }
            // Aucune is dropped, so the expected lists name only real actions: "a listing that
            // never answers" feeds three events but expects just {Lister}.
            if (action != A::Aucune) actions.push_back(action);
        }
        // The whole sequence is compared, so both the order and the number of each action matter.
        EXPECT_EQ(actions, c.actions);
        EXPECT_EQ(nom(a.etat()), nom(c.fin));
        EXPECT_EQ(a.enMarche(), c.enMarche);
        EXPECT_EQ(a.lancementEnAttente(), c.enAttente);
        // Ticks and immediate steps run only while the card streams.
        EXPECT_EQ(a.carteOuverte(), c.fin == E::EnMarche);
    }
}
