// Loading and saving the sections of Config.ini through real files in a temporary folder.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include "config/Configuration.h"
#include "doubles/TemporaryFolder.h"
#include "doubles/Unprivileged.h"
#include "config/fileINI.h"
#include "doubles/EnFrancais.h"

namespace korvalen {
namespace {

using test::TemporaryFolder;

// Fixture shared by most tests in this file. Each test gets its own temporary folder and a fresh
// Variables whose fichierINI points at Config.ini inside that folder. The file itself is not
// created, so a test starts with no Config.ini unless it calls store.
class ConfigFile : public ::testing::Test {
protected:
    ConfigFile() { v.fichierINI = cheminConfig(folder.path()); }
    // Replaces the whole file with exactly these bytes. The tests write CR LF or LF endings on
    // purpose, to see which ones the loader accepts and which ones a save keeps.
    void store(const std::string& bytes) { TemporaryFolder::write(v.fichierINI, bytes); }
    // Reads the raw bytes back, so expectations compare the file byte for byte, line endings and
    // encoding included.
    std::string stored() const { return TemporaryFolder::read(v.fichierINI); }
    // Loads the three classic sections in this order. "/opt/prog" is the program folder, and it
    // becomes the default for repertoire when the file gives none.
    void loadAll() {
        ChargerSorties(v);
        ChargerOptions(v, "/opt/prog");
        ChargerBoutons(v);
    }

    TemporaryFolder folder;
    Variables v;
};

// The configuration path is the folder joined with "/Config.ini", with a single slash between
// them.
TEST_F(ConfigFile, PathIsTheProgramFolderAndConfigIni) { EXPECT_EQ(cheminConfig("/opt/prog"), "/opt/prog/Config.ini"); }

// With no file, every name defaults to "Spot" plus its group and index, the timer to 200,
// repertoire to the folder passed in, fichierLUM to empty and the buttons to 0. The final check on
// entryCount shows that a load never creates the file.
TEST_F(ConfigFile, WithoutAFileEverythingTakesItsDefault) {
    loadAll();
    EXPECT_EQ(v.SortieA[0].nom, "Spot A0");
    EXPECT_EQ(v.SortieA[7].nom, "Spot A7");
    EXPECT_EQ(v.SortieB[0].nom, "Spot B0");
    EXPECT_EQ(v.SortieB[7].nom, "Spot B7");
    EXPECT_EQ(v.Temps_timer, 200);
    EXPECT_EQ(v.repertoire, "/opt/prog");
    EXPECT_EQ(v.fichierLUM, "");
    // Buttons are read into indices 1 to 5; index 0 is not part of the section.
    for (int b = 1; b <= 5; ++b) EXPECT_EQ(v.Bouton[static_cast<std::size_t>(b)], 0);
    EXPECT_EQ(folder.entryCount(), 0u) << "loading must not create the file";
}

// Section and key names match whatever their case, and spaces around keys and values are trimmed.
// A quoted value keeps its inner spaces but loses the quotes. "A 3=" gives an empty name rather
// than the default. Lines ending in LF alone are accepted.
TEST_F(ConfigFile, HandWrittenFileIsReadByTheRules) {
    store("[sorties]\nA 3=\n  b 1 =  \"  Stroboscope \"  \n[OPTIONS]\nTEMPS_TIMER=150\nREPERTOIRE=/srv/modes\n"
          "[Boutons]\nBouton1=-1\nBouton2=9\n");
    loadAll();
    EXPECT_EQ(v.SortieA[3].nom, "");
    // A key the file does not mention keeps its default, even when its neighbours are set.
    EXPECT_EQ(v.SortieA[2].nom, "Spot A2");
    EXPECT_EQ(v.SortieB[1].nom, "  Stroboscope ");
    EXPECT_EQ(v.Temps_timer, 150);
    EXPECT_EQ(v.repertoire, "/srv/modes");
    EXPECT_EQ(v.Bouton[1], -1);
    EXPECT_EQ(v.Bouton[2], 9);
    // Bouton3 is absent, so it stays 0.
    EXPECT_EQ(v.Bouton[3], 0);
}

// A 400-character value comes back as its first 255 characters; the CR LF endings here show the
// cut ignores the line ending.
TEST_F(ConfigFile, AValueIsCutTo255Characters) {
    store("[Options]\r\nrepertoire=" + std::string(400, 'r') + "\r\n");
    ChargerOptions(v, "/opt/prog");
    EXPECT_EQ(v.repertoire, std::string(255, 'r'));
}

// One text handed to entierINI and what it should give back; std::nullopt means the text is
// rejected.
struct IntegerCase {
    const char* text;
    std::optional<Entier> value;
    friend void PrintTo(const IntegerCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }
};

class IntegerValue : public ::testing::TestWithParam<IntegerCase> {};

// The cases below show the rules. Rounding is half to even: 2.5 gives 2, 3.5 gives 4, -2.5 gives
// -2, and 2.51 gives 3. The 16-bit range is checked after rounding, so 32767.5 rounds to 32768 and
// is rejected. A leading + or leading zeros are accepted. Empty text, letters, trailing garbage,
// an inner space, "nan" and a double sign are rejected.
TEST_P(IntegerValue, IsADecimalRoundedHalfToEvenWithin16Bits) {
    EXPECT_EQ(entierINI(GetParam().text), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Texts, IntegerValue,
                         ::testing::Values(IntegerCase{"200", 200}, IntegerCase{"-1", -1}, IntegerCase{"+7", 7},
                                           IntegerCase{"007", 7}, IntegerCase{"2.5", 2}, IntegerCase{"3.5", 4},
                                           IntegerCase{"-2.5", -2}, IntegerCase{"2.51", 3}, IntegerCase{"32767", 32767},
                                           IntegerCase{"-32768", -32768}, IntegerCase{"32767.5", std::nullopt},
                                           IntegerCase{"32768", std::nullopt}, IntegerCase{"-32769", std::nullopt},
                                           IntegerCase{"", std::nullopt}, IntegerCase{"abc", std::nullopt},
                                           IntegerCase{"12abc", std::nullopt}, IntegerCase{"1 2", std::nullopt},
                                           IntegerCase{"nan", std::nullopt}, IntegerCase{"+-3", std::nullopt}));

// One file and the values it must load: a bad number falls back to its default, and a good one is
// kept.
struct MendCase {
    const char* name;
    const char* file;
    Entier tempsTimer;
    Entier bouton1;
    Entier bouton2;
    friend void PrintTo(const MendCase& c, std::ostream* os) { *os << c.name; }
};

// Combines the file fixture with a MendCase parameter, so each case gets its own folder.
class BadIntegers : public ConfigFile, public ::testing::WithParamInterface<MendCase> {};

// A value that entierINI rejects takes its default: 200 for Temps_timer, 0 for a button. Loading
// does not stop there. fichierLUM, which comes after the bad key, must still be read.
TEST_P(BadIntegers, TakeTheirDefaultAndTheLoadGoesOn) {
    store(GetParam().file);
    loadAll();
    EXPECT_EQ(v.Temps_timer, GetParam().tempsTimer);
    EXPECT_EQ(v.Bouton[1], GetParam().bouton1);
    EXPECT_EQ(v.Bouton[2], GetParam().bouton2);
    EXPECT_EQ(v.fichierLUM, "m.lum") << "the keys after a bad value are still read";
}

// The period and the buttons follow different rules. A period of -5 is refused and falls back to
// 200, while Bouton1=-1 is kept. Button numbers like 40 or -2 are also kept, as long as they fit
// in 16 bits; 40000 does not fit and gives 0.
INSTANTIATE_TEST_SUITE_P(
    Values, BadIntegers,
    ::testing::Values(
        MendCase{"letters", "[Options]\nTemps_timer=vite\nfichierLUM=m.lum\n[Boutons]\nBouton1=un\nBouton2=4\n", 200, 0, 4},
        MendCase{"empty", "[Options]\nTemps_timer=\nfichierLUM=m.lum\n[Boutons]\nBouton1=\nBouton2=4\n", 200, 0, 4},
        MendCase{"outOfRange", "[Options]\nTemps_timer=99999\nfichierLUM=m.lum\n[Boutons]\nBouton1=40000\nBouton2=4\n",
                 200, 0, 4},
        MendCase{"negativePeriod", "[Options]\nTemps_timer=-5\nfichierLUM=m.lum\n[Boutons]\nBouton1=-1\nBouton2=4\n", 200,
                 -1, 4},
        MendCase{"numberOfNoOutputIsKept", "[Options]\nTemps_timer=50\nfichierLUM=m.lum\n[Boutons]\nBouton1=40\nBouton2=-2\n", 50, 40,
                 -2}),
    [](const auto& info) { return std::string(info.param.name); });

// Expected [Port] settings for one file. niveaux and descente default to false and 0, so most
// cases leave them out.
struct PortCase {
    const char* name;
    const char* file;
    ReglagesPort::Sortie sortie;
    std::uint32_t univers;
    int canal;
    std::uint16_t portOLA;
    bool niveaux = false;
    int descente = 0;
    friend void PrintTo(const PortCase& c, std::ostream* os) { *os << c.name; }
};

class PortSection : public ConfigFile, public ::testing::WithParamInterface<PortCase> {};

// ChargerPort takes the path itself, not Variables, and returns the settings by value.
TEST_P(PortSection, ChoosesTheLampDriverAndBadValuesTakeTheirDefaults) {
    store(GetParam().file);
    const ReglagesPort r = ChargerPort(v.fichierINI);
    EXPECT_EQ(r.sortie, GetParam().sortie);
    EXPECT_EQ(r.univers, GetParam().univers);
    EXPECT_EQ(r.canal, GetParam().canal);
    EXPECT_EQ(r.portOLA, GetParam().portOLA);
    EXPECT_EQ(r.niveaux, GetParam().niveaux);
    EXPECT_EQ(r.descente, GetParam().descente);
}

// Short names so the table below stays readable.
constexpr auto PAR = ReglagesPort::Sortie::Parallele;
constexpr auto OLA = ReglagesPort::Sortie::Ola;
// No file gives Parallele, universe 1, channel 1 and port 9010. The Sortie value is trimmed and
// matched in any case, and an unknown driver gives Parallele. Universe accepts 0 and 40000, which
// is past 16 bits, but not -1. The channel accepts 497 but not 498 or 0; the port accepts neither
// 65536 nor 0. "9O10" has a letter O and is refused. Niveaux is on for "1" or "1.0" but not for
// "oui" or "2". Descente accepts 10000 but refuses 10001 and -300.
INSTANTIATE_TEST_SUITE_P(
    Files, PortSection,
    ::testing::Values(
        PortCase{"noFile", "", PAR, 1, 1, 9010},
        PortCase{"olaInAnyCase", "[port]\r\nsortie= OLA \r\nUnivers=7\r\nCanal=497\r\nPortOLA=9100\r\n", OLA, 7, 497,
                 9100},
        PortCase{"parallelByName", "[Port]\nSortie=Parallele\nUnivers=0\nCanal=1\n", PAR, 0, 1, 9010},
        PortCase{"unknownDriver", "[Port]\nSortie=dmx\n", PAR, 1, 1, 9010},
        PortCase{"largeUniverse", "[Port]\nSortie=ola\nUnivers=40000\n", OLA, 40000, 1, 9010},
        PortCase{"outOfRange", "[Port]\nSortie=ola\nUnivers=-1\nCanal=498\nPortOLA=65536\n", OLA, 1, 1, 9010},
        PortCase{"zeroes", "[Port]\nSortie=ola\nCanal=0\nPortOLA=0\n", OLA, 1, 1, 9010},
        PortCase{"letters", "[Port]\nSortie=ola\nUnivers=un\nCanal=\nPortOLA=9O10\n", OLA, 1, 1, 9010},
        PortCase{"rounded", "[Port]\nSortie=ola\nUnivers=2.5\nCanal=3.5\n", OLA, 2, 4, 9010},
        PortCase{"levelsAndFade", "[Port]\nSortie=ola\nNiveaux=1\nDescente=300\n", OLA, 1, 1, 9010, true, 300},
        PortCase{"longestFade", "[Port]\nNiveaux=1.0\nDescente=10000\n", PAR, 1, 1, 9010, true, 10000},
        PortCase{"badLevelsAndFade", "[Port]\nSortie=ola\nNiveaux=oui\nDescente=10001\n", OLA, 1, 1, 9010},
        PortCase{"negativeFade", "[Port]\nNiveaux=2\nDescente=-300\n", PAR, 1, 1, 9010}),
    [](const auto& info) { return std::string(info.param.name); });

// A file without the lamp keys stays byte for byte while they keep their defaults; a key once
// there is kept up to date, and what the file holds besides stays as it was.
TEST_F(ConfigFile, ThePortSectionGetsOnlyTheKeysThatMatter) {
    // First save all defaults into a file without [Port]: the bytes must not change, and reading
    // back still gives the defaults.
    const std::string old = "[Options]\r\nTemps_timer=50\r\n";
    store(old);
    ASSERT_EQ(SauverPort(ReglagesPort{}, v.fichierINI), std::nullopt);
    EXPECT_EQ(stored(), old);
    EXPECT_EQ(ChargerPort(v.fichierINI), ReglagesPort{});

    // Only the keys that differ from their default are written: Sortie, Niveaux and Descente. They
    // go into a new section appended after the old content, with CR LF endings.
    ReglagesPort r;
    r.sortie = ReglagesPort::Sortie::Ola;
    r.niveaux = true;
    r.descente = 300;
    ASSERT_EQ(SauverPort(r, v.fichierINI), std::nullopt);
    EXPECT_EQ(stored(), old + "[Port]\r\nSortie=ola\r\nNiveaux=1\r\nDescente=300\r\n");
    EXPECT_EQ(ChargerPort(v.fichierINI), r);

    // The file already holds a Peripherique key equal to the value being saved, so the save leaves
    // the file as it was.
    const std::string avecPeripherique = old + "[Port]\r\nPeripherique=/dev/parport1\r\n";
    store(avecPeripherique);
    ReglagesPort p;
    p.peripherique = "/dev/parport1";
    ASSERT_EQ(SauverPort(p, v.fichierINI), std::nullopt);
    EXPECT_EQ(stored(), avecPeripherique);
    // Descente goes back to its default, and the universe changes. Reading back must equal r, so a
    // key already written is kept up to date rather than left stale.
    r.descente = 0;
    r.univers = 4;
    ASSERT_EQ(SauverPort(r, v.fichierINI), std::nullopt);
    EXPECT_EQ(ChargerPort(v.fichierINI), r);
}

// A [Web] section is written only once the page is switched on, as with [Port] above.
TEST_F(ConfigFile, TheWebSectionIsWrittenOnlyOnceThePageIsSwitchedOn) {
    const std::string old = "[OSC]\r\nPort=9000\r\n";
    store(old);
    // The Port key under [OSC] must not leak into the web settings; with no [Web] section the
    // result equals the defaults.
    EXPECT_EQ(ChargerWeb(v.fichierINI), ReglagesWeb{});
    ASSERT_EQ(SauverWeb(ReglagesWeb{}, v.fichierINI), std::nullopt);
    EXPECT_EQ(stored(), old);

    ReglagesWeb r;
    r.actif = true;
    r.port = 8123;
    r.reseau = true;
    r.clients = "192.168.1.0/24";
    ASSERT_EQ(SauverWeb(r, v.fichierINI), std::nullopt);
    // The network flag is written as Ecoute=reseau. Keys follow in this order after the old
    // content.
    EXPECT_EQ(stored(), old + "[Web]\r\nActif=1\r\nPort=8123\r\nEcoute=reseau\r\nClients=192.168.1.0/24\r\n");
    EXPECT_EQ(ChargerWeb(v.fichierINI), r);
    // Switched off again, the section stays and says so.
    r.actif = false;
    // Once the section exists, saving it switched off still writes it, and reading back gives
    // actif false.
    ASSERT_EQ(SauverWeb(r, v.fichierINI), std::nullopt);
    EXPECT_EQ(ChargerWeb(v.fichierINI), r);

    // Actif=oui is not accepted as a switch. The whole read then compares equal to the defaults.
    store(old + "[Web]\r\nActif=oui\r\nPort=80\r\n");
    EXPECT_EQ(ChargerWeb(v.fichierINI), ReglagesWeb{});
}

// A fresh install loads the defaults and saves each section in turn.
TEST_F(ConfigFile, SavingTheThreeSectionsOnAFreshInstallWritesTheKnownFile) {
    ChargerSorties(v);
    ChargerOptions(v, "/opt/prog");
    ChargerBoutons(v);
    ASSERT_EQ(SauverSorties(v), std::nullopt);
    ASSERT_EQ(SauverOptions(v), std::nullopt);
    ASSERT_EQ(SauverBoutons(v), std::nullopt);

    // The expected file has [Sorties] with A 0 to A 7 and then B 0 to B 7, [Options] with its
    // three keys, and [Boutons] with Bouton1 to Bouton5, all in CR LF.
    std::string expected = "[Sorties]\r\n";
    for (const char* g : {"A", "B"})
        for (int i = 0; i < 8; ++i) expected += std::string(g) + " " + std::to_string(i) + "=Spot " + g + std::to_string(i) + "\r\n";
    expected += "[Options]\r\nTemps_timer=200\r\nrepertoire=/opt/prog\r\nfichierLUM=\r\n";
    expected += "[Boutons]\r\nBouton1=0\r\nBouton2=0\r\nBouton3=0\r\nBouton4=0\r\nBouton5=0\r\n";
    EXPECT_EQ(stored(), expected);
    // Only Config.ini may remain in the folder, so any temporary file used for the save must be
    // gone.
    EXPECT_EQ(folder.entryCount(), 1u) << "no temporary file may be left";
}

TEST_F(ConfigFile, SavedValuesComeBackAtTheNextStart) {
    // Names are held in UTF-8 in memory; the check after the saves expects the bytes E8 and E9 on
    // disk, which is Windows-1252.
    v.SortieA[0].nom = "Lumi\xC3\xA8re \xC3\xA9t\xC3\xA9";  // "Lumière été"
    v.SortieB[7].nom = "Fond";
    v.Temps_timer = 75;
    v.repertoire = "/home/dj/modes";
    v.fichierLUM = "soir\xC3\xA9" "e.lum";
    // Six entries, index 0 included, because the whole array is compared after reloading.
    v.Bouton = {0, -1, 15, 3, 8, 0};
    ASSERT_EQ(SauverSorties(v), std::nullopt);
    ASSERT_EQ(SauverOptions(v), std::nullopt);
    ASSERT_EQ(SauverBoutons(v), std::nullopt);
    EXPECT_NE(stored().find("A 0=Lumi\xE8re \xE9t\xE9\r\n"), std::string::npos) << "stored in Windows-1252";

    // A second Variables stands for the next start. It is given "/ailleurs" as program folder, but
    // the saved repertoire must win over that default.
    Variables next;
    next.fichierINI = v.fichierINI;
    ChargerSorties(next);
    ChargerOptions(next, "/ailleurs");
    ChargerBoutons(next);
    EXPECT_EQ(next.SortieA[0].nom, v.SortieA[0].nom);
    EXPECT_EQ(next.SortieB[7].nom, "Fond");
    EXPECT_EQ(next.Temps_timer, 75);
    EXPECT_EQ(next.repertoire, v.repertoire);
    EXPECT_EQ(next.fichierLUM, v.fichierLUM);
    EXPECT_EQ(next.Bouton, v.Bouton);
}

TEST_F(ConfigFile, SavingButtonsAfterOnlySortiesAppendsTheSectionAndKeepsTheRest) {
    // Holds a comment line with a Windows-1252 byte. Saving [Boutons] must append its section
    // after it and keep every old byte in place.
    const std::string sorties = "[Sorties]\r\nA 0=Gauche\r\n; r\xE9glage du 3 mai\r\nB 7=Droite\r\n";
    store(sorties);
    v.Bouton = {0, 1, 2, 3, 4, 5};
    ASSERT_EQ(SauverBoutons(v), std::nullopt);
    EXPECT_EQ(stored(), sorties + "[Boutons]\r\nBouton1=1\r\nBouton2=2\r\nBouton3=3\r\nBouton4=4\r\nBouton5=5\r\n");
}

// The lower-case [options] header is kept and the LF-only [Autre] section above it is untouched.
// Keys already there are rewritten where they stand, and the missing repertoire is added at the
// end of the section, before [Boutons].
TEST_F(ConfigFile, SavingASectionRewritesItInPlaceAndLeavesOtherSectionsAlone) {
    const std::string head = "[Autre]\nx = 1\n";
    const std::string tail = "[Boutons]\r\nBouton1=4\r\n";
    store(head + "[options]\r\nfichierLUM=vieux.lum\r\nTemps_timer=100\r\n" + tail);
    v.Temps_timer = 250;
    v.repertoire = "/m";
    v.fichierLUM = "neuf.lum";
    ASSERT_EQ(SauverOptions(v), std::nullopt);
    EXPECT_EQ(stored(), head + "[options]\r\nfichierLUM=neuf.lum\r\nTemps_timer=250\r\nrepertoire=/m\r\n" + tail);
}

// One file and the analysis settings it should load.
struct AnalyseCase {
    const char* name;
    std::string file;
    ReglagesAnalyse expected;
};

class AnalyseSection : public ConfigFile, public ::testing::WithParamInterface<AnalyseCase> {};

// Only "1" switches a measurement setting on; a file without the section reads as today.
TEST_P(AnalyseSection, OnlyOneSwitchesASettingOn) {
    store(GetParam().file);
    // Every switch starts on, so a setting that stays on can only come from the file; an absent or
    // invalid key must turn it off.
    v.analyse = {true, true, true};
    ChargerAnalyse(v);
    EXPECT_EQ(v.analyse, GetParam().expected);
    EXPECT_EQ(stored(), GetParam().file) << "reading never writes";
}

// Fields are in the order Bandes, GainAuto, Rythme. Section and key names match in any case.
// "oui", "2" and an empty value all count as off.
INSTANTIATE_TEST_SUITE_P(
    Files, AnalyseSection,
    ::testing::Values(AnalyseCase{"absent", "[Options]\r\nTemps_timer=50\r\n", {}},
                      AnalyseCase{"allOn", "[Analyse]\r\nBandes=1\r\nGainAuto=1\r\nRythme=1\r\n", {true, true, true}},
                      AnalyseCase{"some", "[analyse]\r\nrythme=1\r\nBandes=0\r\n", {false, false, true}},
                      AnalyseCase{"invalid", "[Analyse]\r\nBandes=oui\r\nGainAuto=2\r\nRythme=\r\n", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A file that never had the section stays byte for byte while everything is off; once there, the
// section is kept up to date, off included.
TEST_F(ConfigFile, TheAnalysisSectionIsWrittenOnlyWhenItMatters) {
    // Saving all switches off into a file that never had [Analyse] leaves the bytes unchanged.
    const std::string old = "[Options]\r\nTemps_timer=50\r\n";
    store(old);
    ASSERT_EQ(SauverAnalyse(v), std::nullopt);
    EXPECT_EQ(stored(), old);
    v.analyse = {true, false, true};
    ASSERT_EQ(SauverAnalyse(v), std::nullopt);
    // Once one switch is on, all three keys are written, in their fixed order.
    EXPECT_EQ(stored(), old + "[Analyse]\r\nBandes=1\r\nGainAuto=0\r\nRythme=1\r\n");
    v.analyse = {};
    ASSERT_EQ(SauverAnalyse(v), std::nullopt);
    // After that, turning everything off rewrites the section with zeros instead of removing it.
    EXPECT_EQ(stored(), old + "[Analyse]\r\nBandes=0\r\nGainAuto=0\r\nRythme=0\r\n");
}

// The first write creates the file and the section. The second write uses the key in another case,
// and it replaces the value while keeping the spelling first written.
TEST_F(ConfigFile, EcrireINIAndLireINIWorkOnSingleKeys) {
    ASSERT_EQ(EcrireINI("Options", "fichierLUM", "a.lum", v.fichierINI), std::nullopt);
    ASSERT_EQ(EcrireINI("Options", "FICHIERLUM", "b.lum", v.fichierINI), std::nullopt);
    EXPECT_EQ(stored(), "[Options]\r\nfichierLUM=b.lum\r\n");
    // Reads match section and key in any case. The default comes back when the key is missing, and
    // also when the file does not exist.
    EXPECT_EQ(LireINI("OPTIONS", "fichierlum", "defaut", v.fichierINI), "b.lum");
    EXPECT_EQ(LireINI("Options", "absente", "defaut", v.fichierINI), "defaut");
    EXPECT_EQ(LireINI("Options", "x", "defaut", folder.file("absent.ini")), "defaut");
}

TEST_F(ConfigFile, KeepsThePermissionsOfTheOldFile) {
    store("[Options]\r\n");
    // 0640 is set here so the check after the save can tell whether the saved file got the old
    // file's permissions.
    std::filesystem::permissions(v.fichierINI, std::filesystem::perms(0640));
    ASSERT_EQ(SauverOptions(v), std::nullopt);
    EXPECT_EQ(std::filesystem::status(v.fichierINI).permissions(), std::filesystem::perms(0640));
}

TEST_F(ConfigFile, WritingThroughALinkKeepsTheLink) {
    const std::string real = folder.file("vrai.ini");
    TemporaryFolder::write(real, "[Autre]\r\n");
    // Config.ini is a symbolic link to vrai.ini.
    std::filesystem::create_symlink(real, v.fichierINI);
    ASSERT_EQ(SauverBoutons(v), std::nullopt);
    EXPECT_TRUE(std::filesystem::is_symlink(v.fichierINI));
    // rfind with position 0 is a prefix check. The target keeps its [Autre] section and gets
    // [Boutons] right after it, while the link itself stays a link.
    EXPECT_EQ(TemporaryFolder::read(real).rfind("[Autre]\r\n[Boutons]\r\n", 0), 0u);
}

// Root ignores permission bits, so failures come from paths the system cannot write at all.
TEST_F(ConfigFile, AFailedSaveReportsTheFileAndTheReason) {
    // A regular file used as a folder in the path. The save fails with "not a folder", and a
    // missing folder fails with "not found". enFrancais gives the message in French, and the
    // blocker must stay untouched.
    const std::string blocker = folder.file("fichier");
    TemporaryFolder::write(blocker, "x");
    v.fichierINI = blocker + "/Config.ini";
    EXPECT_EQ(test::enFrancais(SauverSorties(v)), "Impossible d'enregistrer " + blocker + "/Config.ini : un élément du chemin n'est pas un dossier");
    v.fichierINI = folder.file("absent/Config.ini");
    EXPECT_EQ(test::enFrancais(SauverOptions(v)), "Impossible d'enregistrer " + v.fichierINI + " : fichier ou dossier introuvable");
    EXPECT_EQ(TemporaryFolder::read(blocker), "x");
}

TEST_F(ConfigFile, AFailedSaveLeavesTheOldFileWhole) {
    // A folder where Config.ini should be can be neither read nor replaced.
    std::filesystem::create_directory(v.fichierINI);
    // A file inside the folder proves that the failed save did not remove or replace the folder.
    TemporaryFolder::write(v.fichierINI + "/garde", "intact");
    EXPECT_EQ(test::enFrancais(SauverBoutons(v)), "Impossible d'enregistrer " + v.fichierINI + " : c'est un dossier");
    EXPECT_EQ(TemporaryFolder::read(v.fichierINI + "/garde"), "intact");
    EXPECT_EQ(folder.entryCount(), 1u) << "no temporary file may be left";
}

// A Config.ini the user may write, in a program folder the user may not (installed by another
// account, say), is written in place; one the user may not write is a real failure, reported.
TEST_F(ConfigFile, AWritableFileInAFolderTheUserCannotWriteIsSavedInPlace) {
    using std::filesystem::perms;
    // As root, the file is opened to all (0666) and the folder is left 0755. That way the writable
    // case still holds for the body given to runUnprivileged.
    const bool root = ::geteuid() == 0;
    struct Case {
        const char* name;
        perms file;
        std::string said;  // empty: saved
    };
    const Case cases[] = {
        {"writable file", root ? perms(0666) : perms(0644), ""},
        {"read-only file", perms(0444), "Impossible d'enregistrer " + v.fichierINI + " : permission refusée"},
    };
    const std::string old = "[Sorties]\r\nA 0=Ancien\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is made writable again before store, so that the fixture can rewrite the file
        // for each case.
        std::filesystem::permissions(folder.path(), perms(0755));
        store(old);
        std::filesystem::permissions(v.fichierINI, c.file);
        std::filesystem::permissions(folder.path(), root ? perms(0755) : perms(0555));
        // Taken after the chmod, so the check below compares against the case's own mode.
        const auto droits = std::filesystem::status(v.fichierINI).permissions();
        v.Temps_timer = 75;
        // value_or("") turns a successful save, which gives no message, into the empty string that
        // the writable case expects.
        const std::optional<std::string> said = test::runUnprivileged([&] { return test::enFrancais(SauverOptions(v)).value_or(""); });
        // The folder's mode is restored before any ASSERT, because a failing ASSERT returns at
        // once and would leave the folder unwritable.
        std::filesystem::permissions(folder.path(), perms(0755));
        ASSERT_TRUE(said.has_value());
        EXPECT_EQ(*said, c.said);
        if (c.said.empty()) {
            // A prefix check: the old section is kept, and [Options] follows with the new period.
            EXPECT_EQ(stored().rfind(old + "[Options]\r\nTemps_timer=75\r\n", 0), 0u) << stored();
        } else {
            EXPECT_EQ(stored(), old);
        }
        EXPECT_EQ(std::filesystem::status(v.fichierINI).permissions(), droits);
        EXPECT_EQ(folder.entryCount(), 1u) << "no temporary file may be left";
    }
}

// Limits the size of the files this process writes, as a full disk would; SIGXFSZ is ignored so
// that the write fails with EFBIG instead of ending the process.
class FileSizeLimit {
public:
    // Saves the current limits and ignores SIGXFSZ. It then lowers only the soft limit and leaves
    // the hard limit as it was, so the destructor can raise it back.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Puts back the saved limit and then the previous signal handler.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    // Copies are deleted, because two objects would each restore the limit and the handler.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

TEST_F(ConfigFile, ASaveThatRunsOutOfSpaceLeavesTheOldFileWhole) {
    // The old file is over 200 bytes and the limit is 100, so no rewrite can fit. The test expects
    // EFBIG ("fichier trop grand") and the old bytes kept.
    const std::string old = "[Sorties]\r\nA 0=Ancien\r\n" + std::string(200, ';') + "\r\n";
    store(old);
    std::optional<std::string> message;
    {
        // Scoped so the limit and the signal handler are back before the file is read and checked.
        FileSizeLimit limit(100);
        message = test::enFrancais(SauverSorties(v));
    }
    EXPECT_EQ(message, "Impossible d'enregistrer " + v.fichierINI + " : fichier trop grand");
    EXPECT_EQ(stored(), old);
    EXPECT_EQ(folder.entryCount(), 1u) << "no temporary file may be left";
}

// Saves that keep what the user made: the old bytes on a full disk when written in place, the
// owner when the program runs once as root, and a link whose target is away.
class SavesKeepTheFile : public ConfigFile {};

// The read-only folder leaves no room for a temporary file, so the save must write in place. The
// longer name makes the new file larger than old.size() + 10, so the write must fail before
// touching any old byte.
TEST_F(SavesKeepTheFile, InPlaceOnAFullDiskFailsBeforeAnyOldByteChanges) {
    using std::filesystem::perms;
    const std::string old = "[Sorties]\r\nA 0=Ancien\r\n";
    store(old);
    std::filesystem::permissions(v.fichierINI, perms(0666));
    std::filesystem::permissions(folder.path(), perms(0555));  // no temporary file: written in place
    v.SortieA[0].nom = "Nouveau nom bien plus long que l'ancien";
    const std::optional<std::string> said = test::runUnprivileged([&] {
        // The limit is set inside the lambda, so it applies to the code that runs the save.
        FileSizeLimit limit(old.size() + 10);
        return test::enFrancais(SauverSorties(v)).value_or("");
    });
    std::filesystem::permissions(folder.path(), perms(0755));
    ASSERT_TRUE(said.has_value());
    EXPECT_EQ(*said, "Impossible d'enregistrer " + v.fichierINI + " : fichier trop grand");
    EXPECT_EQ(stored(), old);
}

TEST_F(SavesKeepTheFile, TheOwnerAndGroupCarryOverWhenRootSaves) {
    // Only root can hand a file to another owner, so other accounts skip this test.
    if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
    store("[Sorties]\r\nA 0=Ancien\r\n");
    // The save must leave the file owned by NOBODY, both user and group.
    ASSERT_EQ(::chown(v.fichierINI.c_str(), test::NOBODY, test::NOBODY), 0);
    ASSERT_EQ(SauverOptions(v), std::nullopt);
    struct stat info {};
    ASSERT_EQ(::stat(v.fichierINI.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, test::NOBODY);
    EXPECT_EQ(info.st_gid, test::NOBODY);
    EXPECT_NE(stored().find("[Options]"), std::string::npos);
}

TEST_F(SavesKeepTheFile, ALinkToAMissingTargetIsRefusedAndKept) {
    // The link points into a folder that does not exist. The save must fail with a message naming
    // both the link and its target, leave the link unchanged and leave no temporary file behind.
    const std::string away = folder.file("cle-usb/Config.ini");
    std::filesystem::create_symlink(away, v.fichierINI);
    const std::optional<std::string> said = test::enFrancais(SauverOptions(v));
    ASSERT_TRUE(said.has_value());
    EXPECT_NE(said->find(v.fichierINI), std::string::npos) << *said;
    EXPECT_NE(said->find(away), std::string::npos) << *said;
    EXPECT_TRUE(std::filesystem::is_symlink(v.fichierINI));
    EXPECT_EQ(std::filesystem::read_symlink(v.fichierINI), away);
    EXPECT_EQ(folder.entryCount(), 1u) << "no temporary file may be left";
}

}  // namespace
}  // namespace korvalen
