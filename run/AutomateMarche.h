#pragma once
// The run's state from "Lancement" to "Arret": one machine that every press and every answer of the
// sound system goes through, so that what a stop does during an opening is read in one table.

#include <string_view>

namespace korvalen {

/// Where the run stands. The "…Annule" states wait for an answer of the sound system with a stop
/// asked meanwhile: the stop takes effect when the answer comes.
enum class EtatMarche {
    Arrete,          ///< stopped
    Listage,         ///< "Lancement" waits for the device list
    ListageAnnule,   ///< the same, a stop asked meanwhile
    Ouverture,       ///< the card opens beside the run
    OuvertureAnnulee,
    EnMarche,        ///< running
    Reouverture,     ///< running, the card opening again with new blocks
    ReouvertureAnnulee,
};

/// What happens to the run: the operator's and the remote's presses, and the sound system's answers.
enum class EvenementMarche {
    Bouton,            ///< the run button clicked ("Lancement" / "Arret")
    DemandeMarche,     ///< a remote asks for running
    DemandeArret,      ///< a remote asks for stopped
    ListeFaite,        ///< the device list has come
    Ouverte,           ///< the card opened
    OuvertureRatee,    ///< the card did not open
    NouveauxBlocs,     ///< "Appliquer" wants other blocks of the card
    Reouverte,
    ReouvertureRatee,
};

/// What the run does on a transition.
enum class ActionMarche {
    Aucune,
    Lister,          ///< list the devices (or wait for the listing under way), then ListeFaite
    Ouvrir,          ///< open the card beside the run, then Ouverte or OuvertureRatee
    Renoncer,        ///< a start given up before the card opened: the configuration buttons come back
    Echouer,         ///< the card did not open: say so, stopped
    Demarrer,        ///< the card is open: the timers and the analysis start
    Arreter,         ///< close the card, the timers stop, the lamps keep their state
    Reouvrir,        ///< close and open the card again beside the run, then Reouverte or ReouvertureRatee
    Reprendre,       ///< the card opened again: the run goes on with the settings applied meanwhile
    EchouerEnMarche, ///< the card did not open again: the run ends and says so
};

/// The machine: pure, no clock and no thread; Marche carries out the actions.
class AutomateMarche {
public:
    EtatMarche etat() const { return etat_; }
    /// Moves on `e` and returns what to do; an event a state does not expect changes nothing.
    ActionMarche traiter(EvenementMarche e);
    /// Whether `e` would change the state: a remote asking for what already holds changes nothing.
    bool changerait(EvenementMarche e) const;

    /// Running for the window and the remote (the run button shows "Arret").
    bool enMarche() const;
    /// Waiting for the sound system before a run starts: the close box is refused meanwhile.
    bool lancementEnAttente() const;
    /// The card is open and streaming: ticks and immediate steps may run.
    bool carteOuverte() const { return etat_ == EtatMarche::EnMarche; }

private:
    EtatMarche etat_ = EtatMarche::Arrete;
};

/// The state's name, for test messages.
std::string_view nom(EtatMarche e);

}  // namespace korvalen
