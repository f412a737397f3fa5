#pragma once
// What the phone's page shows, read from the run and the main window.

#include "mainwindow/FPrincipale.h"
#include "run/ICommandesDistantes.h"
#include "web/ISourceWeb.h"

namespace korvalen {

/// The run's lamps, buttons and state, and the window's captions, mode list, mode and bars.
class SourceWeb : public ISourceWeb {
public:
    SourceWeb(const ICommandesDistantes& marche, const FPrincipale& fenetre) : marche_(marche), fenetre_(fenetre) {}
    EtatWeb etatWeb() const override;

private:
    const ICommandesDistantes& marche_;
    const FPrincipale& fenetre_;
};

}  // namespace korvalen
