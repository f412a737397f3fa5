<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>korvalen::FPrincipale</name>
    <message>
        <source>Lancement</source>
        <translation>Starten</translation>
    </message>
    <message>
        <source>Voulez-vous vraiment Quitter!</source>
        <translation type="unfinished">Wirklich beenden?</translation>
    </message>
</context>
<context>
    <name>Korvalen</name>
    <message>
        <source>permission refusée</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
