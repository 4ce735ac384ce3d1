<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>ovelle::BrowserSessions</name>
    <message>
        <source>Cannot create %1: %2</source>
        <translation>%1 kann nicht angelegt werden: %2</translation>
    </message>
    <message>
        <source>Cannot write to %1: %2</source>
        <translation>In %1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>

Ovelle continues with an off-the-record browser session; nothing is kept after it exits.</source>
        <translation>

Ovelle arbeitet mit einer privaten Browsersitzung weiter; nach dem Beenden bleibt nichts davon erhalten.</translation>
    </message>
    <message>
        <source>Cannot move %1 aside: %2</source>
        <translation>%1 kann nicht beiseitegelegt werden: %2</translation>
    </message>
</context>
<context>
    <name>ovelle::Certificate</name>
    <message>
        <source>The certificate of %1 has changed since you trusted it, and the new one is not trusted: %2</source>
        <translation>Das Zertifikat von %1 hat sich geändert, seit Sie ihm vertraut haben, und dem neuen wird nicht vertraut: %2</translation>
    </message>
    <message>
        <source>The certificate of %1 is not trusted: %2</source>
        <translation>Dem Zertifikat von %1 wird nicht vertraut: %2</translation>
    </message>
    <message>
        <source>Issued by: %1</source>
        <translation>Ausgestellt von: %1</translation>
    </message>
    <message>
        <source>Valid from %1 to %2</source>
        <translation>Gültig von %1 bis %2</translation>
    </message>
    <message>
        <source>SHA-256 fingerprint: %1</source>
        <translation>SHA-256-Fingerabdruck: %1</translation>
    </message>
</context>
<context>
    <name>ovelle::CertificatePage</name>
    <message>
        <source>Trust This Certificate</source>
        <translation>Diesem Zertifikat vertrauen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Retry Now</source>
        <translation>Jetzt erneut versuchen</translation>
    </message>
    <message>
        <source>Certificate Not Trusted</source>
        <translation>Zertifikat nicht vertrauenswürdig</translation>
    </message>
</context>
<context>
    <name>ovelle::DesktopNotifications</name>
    <message>
        <source>Open</source>
        <comment>the notification&apos;s default action</comment>
        <translation>Öffnen</translation>
    </message>
</context>
<context>
    <name>ovelle::DesktopOpen</name>
    <message>
        <source>it does not exist</source>
        <translation>es existiert nicht</translation>
    </message>
    <message>
        <source>the desktop has no program set to open it</source>
        <translation>auf dem Desktop ist kein Programm zum Öffnen festgelegt</translation>
    </message>
    <message>
        <source>xdg-open ended with status %1</source>
        <translation>xdg-open endete mit Status %1</translation>
    </message>
    <message>
        <source>Ovelle could not open %1: %2.</source>
        <translation>Ovelle konnte %1 nicht öffnen: %2.</translation>
    </message>
    <message>
        <source>xdg-open is not installed</source>
        <translation>xdg-open ist nicht installiert</translation>
    </message>
    <message>
        <source>xdg-open was ended by a signal</source>
        <translation>xdg-open wurde durch ein Signal beendet</translation>
    </message>
    <message>
        <source>Could Not Open</source>
        <translation>Öffnen nicht möglich</translation>
    </message>
</context>
<context>
    <name>ovelle::DevToolsWindow</name>
    <message>
        <source>Developer Tools - %1</source>
        <translation>Entwicklerwerkzeuge – %1</translation>
    </message>
</context>
<context>
    <name>ovelle::DownloadKeeper</name>
    <message>
        <source>Download Failed</source>
        <translation>Download fehlgeschlagen</translation>
    </message>
    <message>
        <source>%1 could not be downloaded: cannot create %2: %3</source>
        <translation>%1 konnte nicht heruntergeladen werden: %2 kann nicht angelegt werden: %3</translation>
    </message>
    <message>
        <source>Download Complete</source>
        <translation>Download abgeschlossen</translation>
    </message>
    <message>
        <source>Downloaded %1</source>
        <translation>%1 wurde heruntergeladen</translation>
    </message>
    <message>
        <source>the transfer broke off and could not be resumed.</source>
        <translation>die Übertragung brach ab und ließ sich nicht fortsetzen.</translation>
    </message>
    <message>
        <source>%1 could not be downloaded: %2</source>
        <translation>%1 konnte nicht heruntergeladen werden: %2</translation>
    </message>
</context>
<context>
    <name>ovelle::FindBar</name>
    <message>
        <source>Find in page</source>
        <translation>Auf der Seite suchen</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Vorheriger</translation>
    </message>
    <message>
        <source>Previous match (Shift+Enter, Shift+F3)</source>
        <translation>Vorheriger Treffer (Umschalt+Eingabe, Umschalt+F3)</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Nächster</translation>
    </message>
    <message>
        <source>Next match (Enter, F3)</source>
        <translation>Nächster Treffer (Eingabe, F3)</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Close the find bar (Esc)</source>
        <translation>Suchleiste schließen (Esc)</translation>
    </message>
    <message>
        <source>No matches</source>
        <translation>Keine Treffer</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 von %2</translation>
    </message>
</context>
<context>
    <name>ovelle::GlobalKey</name>
    <message>
        <source>The key is off.</source>
        <translation>Die Taste ist ausgeschaltet.</translation>
    </message>
    <message>
        <source>Asking the desktop for %1…</source>
        <translation>Die Arbeitsumgebung wird nach %1 gefragt …</translation>
    </message>
    <message>
        <source>Active, but the desktop has not assigned a key yet: choose one in the desktop&apos;s keyboard settings.</source>
        <translation>Aktiv, aber die Arbeitsumgebung hat noch keine Taste zugewiesen: Wählen Sie eine in ihren Tastatureinstellungen.</translation>
    </message>
    <message>
        <source>Active: %1 opens Ask Open WebUI from anywhere.</source>
        <translation>Aktiv: %1 öffnet „Open WebUI fragen“ von überall.</translation>
    </message>
    <message>
        <source>Not active: another program already holds %1. Choose another key.</source>
        <translation>Nicht aktiv: Ein anderes Programm belegt %1 bereits. Wählen Sie eine andere Taste.</translation>
    </message>
    <message>
        <source>Not active: %1 cannot be held from anywhere. Choose a key with Ctrl, Alt or Meta, or a function key.</source>
        <translation>Nicht aktiv: %1 kann nicht überall gelten. Wählen Sie eine Taste mit Strg, Alt oder Meta oder eine Funktionstaste.</translation>
    </message>
    <message>
        <source>Not active: no desktop portal here offers global keys. Bind a key to &quot;ovelle --quick-ask&quot; in the desktop&apos;s keyboard settings instead, as the README shows.</source>
        <translation>Nicht aktiv: Kein Desktop-Portal bietet hier globale Tasten an. Legen Sie stattdessen in den Tastatureinstellungen der Arbeitsumgebung eine Taste für „ovelle --quick-ask“ fest, wie im README beschrieben.</translation>
    </message>
    <message>
        <source>Not active: %1</source>
        <translation>Nicht aktiv: %1</translation>
    </message>
</context>
<context>
    <name>ovelle::LaunchFinder</name>
    <message>
        <source>it names no program</source>
        <translation>er nennt kein Programm</translation>
    </message>
    <message>
        <source>there is no file “%1”</source>
        <translation>es gibt keine Datei „%1“</translation>
    </message>
    <message>
        <source>“%1” is not an executable file</source>
        <translation>„%1“ ist keine ausführbare Datei</translation>
    </message>
    <message>
        <source>no program “%1” was found on PATH or in ~/.local/bin</source>
        <translation>kein Programm „%1“ wurde in PATH oder in ~/.local/bin gefunden</translation>
    </message>
</context>
<context>
    <name>ovelle::LocalServer</name>
    <message>
        <source>Port %1 is in use by a server that is not Open WebUI.</source>
        <translation>Port %1 ist von einem Server belegt, der nicht Open WebUI ist.</translation>
    </message>
    <message>
        <source>%1 could not be started: %2</source>
        <translation>%1 konnte nicht gestartet werden: %2</translation>
    </message>
    <message>
        <source>%1 was ended by a signal.</source>
        <translation>%1 wurde durch ein Signal beendet.</translation>
    </message>
    <message>
        <source>%1 ended with exit status %2.</source>
        <translation>%1 wurde mit dem Status %2 beendet.</translation>
    </message>
    <message>
        <source>Open WebUI was ended by a signal before it answered.</source>
        <translation>Open WebUI wurde durch ein Signal beendet, bevor es antwortete.</translation>
    </message>
    <message>
        <source>Open WebUI ended with exit status %1 before it answered.</source>
        <translation>Open WebUI wurde mit dem Status %1 beendet, bevor es antwortete.</translation>
    </message>
    <message>
        <source>The command “%1” could not be started: %2. Change it in Settings → Server.</source>
        <translation>Der Befehl „%1“ konnte nicht gestartet werden: %2. Ändern Sie ihn unter Einstellungen → Server.</translation>
    </message>
</context>
<context>
    <name>ovelle::OffSiteBar</name>
    <message>
        <source>Back to Open WebUI</source>
        <translation>Zurück zu Open WebUI</translation>
    </message>
    <message>
        <source>Open in Browser</source>
        <translation>Im Browser öffnen</translation>
    </message>
    <message>
        <source>You are on %1, outside Open WebUI.</source>
        <translation>Sie sind auf %1, außerhalb von Open WebUI.</translation>
    </message>
    <message>
        <source>You are on %1, outside %2 (Open WebUI).</source>
        <translation>Sie sind auf %1, außerhalb von %2 (Open WebUI).</translation>
    </message>
</context>
<context>
    <name>ovelle::OvelleWindow</name>
    <message>
        <source>Browser Profile Unavailable</source>
        <translation>Browserprofil nicht verfügbar</translation>
    </message>
    <message>
        <source>Virtual Assistant %1</source>
        <translation>Virtueller Assistent %1</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>Neu laden</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>New Chat</source>
        <translation>Neuer Chat</translation>
    </message>
    <message>
        <source>Ask…</source>
        <translation>Fragen …</translation>
    </message>
    <message>
        <source>Open Ovelle</source>
        <translation>Ovelle öffnen</translation>
    </message>
    <message>
        <source>Exit Ovelle</source>
        <translation>Ovelle beenden</translation>
    </message>
    <message>
        <source>Start At Login</source>
        <translation>Beim Anmelden starten</translation>
    </message>
    <message>
        <source>Reload the page (F5, Ctrl+R; without the cache: Ctrl+Shift+R)</source>
        <translation>Seite neu laden (F5, Strg+R; ohne Cache: Strg+Umschalt+R)</translation>
    </message>
    <message>
        <source>Settings (Ctrl+,)</source>
        <translation>Einstellungen (Strg+,)</translation>
    </message>
    <message>
        <source>Exit Ovelle (Ctrl+Q)</source>
        <translation>Ovelle beenden (Strg+Q)</translation>
    </message>
    <message>
        <source>No saved server is named %1 or has that address.</source>
        <translation>Kein gespeicherter Server heißt %1 oder hat diese Adresse.</translation>
    </message>
    <message>
        <source>Servers</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>Open WebUI server in use: %1 (%2)</source>
        <translation>Verwendeter Open-WebUI-Server: %1 (%2)</translation>
    </message>
    <message>
        <source>Remove Server</source>
        <translation>Server entfernen</translation>
    </message>
    <message>
        <source>Remove %1 (%2) from the saved servers?

Its sign-in, cookies, cache, site storage and the certificates you trusted for it are removed too:
</source>
        <translation>%1 (%2) aus den gespeicherten Servern entfernen?

Seine Anmeldung, Cookies, Cache, Website-Speicher und die Zertifikate, denen Sie für ihn vertraut haben, werden ebenfalls entfernt:
</translation>
    </message>
    <message>
        <source>Key Held by Another Program</source>
        <translation>Taste von einem anderen Programm belegt</translation>
    </message>
    <message>
        <source>%1 does not open Ask Open WebUI: another program holds it. Choose another key in Settings, under Ask From Anywhere.</source>
        <translation>%1 öffnet „Open WebUI fragen“ nicht: Ein anderes Programm belegt die Taste. Wählen Sie in den Einstellungen unter „Von überall fragen“ eine andere.</translation>
    </message>
    <message>
        <source>Open Settings</source>
        <translation>Einstellungen öffnen</translation>
    </message>
    <message>
        <source>Key Not Active</source>
        <translation>Taste nicht aktiv</translation>
    </message>
</context>
<context>
    <name>ovelle::PageMenu</name>
    <message>
        <source>Inspect</source>
        <translation>Untersuchen</translation>
    </message>
</context>
<context>
    <name>ovelle::PdfPrintJob</name>
    <message numerus="yes">
        <source>Ovelle stopped waiting for %1: the web engine made no PDF in %n minutes.</source>
        <translation>
            <numerusform>Ovelle hat aufgehört, auf %1 zu warten: Die Web-Engine hat in %n Minute kein PDF erzeugt.</numerusform>
            <numerusform>Ovelle hat aufgehört, auf %1 zu warten: Die Web-Engine hat in %n Minuten kein PDF erzeugt.</numerusform>
        </translation>
    </message>
    <message>
        <source>The page stopped before its PDF was made; %1 was not written.</source>
        <translation>Die Seite wurde beendet, bevor ihr PDF fertig war; %1 wurde nicht geschrieben.</translation>
    </message>
    <message>
        <source>The web engine made no PDF of the page; %1 was not written.</source>
        <translation>Die Web-Engine hat kein PDF der Seite erzeugt; %1 wurde nicht geschrieben.</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>Print Failed</source>
        <translation>Drucken fehlgeschlagen</translation>
    </message>
    <message>
        <source>The page could not be printed to a PDF file.

</source>
        <translation>Die Seite konnte nicht als PDF-Datei gedruckt werden.

</translation>
    </message>
    <message>
        <source>Ovelle could not wait any longer for %1 to be written.</source>
        <translation>Ovelle konnte nicht länger warten, bis %1 geschrieben war.</translation>
    </message>
    <message>
        <source>PDF Saved</source>
        <translation>PDF gespeichert</translation>
    </message>
    <message>
        <source>Saved %1</source>
        <translation>Gespeichert: %1</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>Im Ordner zeigen</translation>
    </message>
</context>
<context>
    <name>ovelle::PermissionBroker</name>
    <message>
        <source>Open WebUI wants to use your microphone.</source>
        <translation>Open WebUI möchte Ihr Mikrofon verwenden.</translation>
    </message>
    <message>
        <source>Open WebUI wants to use your camera.</source>
        <translation>Open WebUI möchte Ihre Kamera verwenden.</translation>
    </message>
    <message>
        <source>Open WebUI wants to use your camera and microphone.</source>
        <translation>Open WebUI möchte Ihre Kamera und Ihr Mikrofon verwenden.</translation>
    </message>
    <message>
        <source>Open WebUI wants to capture your screen.</source>
        <translation>Open WebUI möchte Ihren Bildschirm aufnehmen.</translation>
    </message>
    <message>
        <source>Open WebUI wants to capture your screen and its sound.</source>
        <translation>Open WebUI möchte Ihren Bildschirm samt Ton aufnehmen.</translation>
    </message>
    <message>
        <source>Open WebUI wants to show notifications.</source>
        <translation>Open WebUI möchte Benachrichtigungen anzeigen.</translation>
    </message>
    <message>
        <source>Permission Request</source>
        <translation>Berechtigungsanfrage</translation>
    </message>
    <message>
        <source>Allow</source>
        <translation>Erlauben</translation>
    </message>
    <message>
        <source>Deny</source>
        <translation>Ablehnen</translation>
    </message>
</context>
<context>
    <name>ovelle::PortalGlobalKey</name>
    <message>
        <source>The desktop refused a session for the key.</source>
        <translation>Die Arbeitsumgebung hat eine Sitzung für die Taste abgelehnt.</translation>
    </message>
    <message>
        <source>Open Ask Open WebUI</source>
        <translation>„Open WebUI fragen“ öffnen</translation>
    </message>
    <message>
        <source>The desktop&apos;s dialog for the key was cancelled.</source>
        <translation>Der Dialog der Arbeitsumgebung für die Taste wurde abgebrochen.</translation>
    </message>
    <message>
        <source>The desktop refused the key.</source>
        <translation>Die Arbeitsumgebung hat die Taste abgelehnt.</translation>
    </message>
</context>
<context>
    <name>ovelle::QuickAskKeyPanel</name>
    <message>
        <source>Ask From Anywhere</source>
        <translation>Von überall fragen</translation>
    </message>
    <message>
        <source>A key that opens the Ask Open WebUI window from any program on this desktop, on the screen with the pointer.</source>
        <translation>Eine Taste, die das Fenster „Open WebUI fragen“ aus jedem Programm dieser Arbeitsumgebung öffnet, auf dem Bildschirm mit dem Mauszeiger.</translation>
    </message>
    <message>
        <source>Open Ask Open WebUI with a key</source>
        <translation>„Open WebUI fragen“ mit einer Taste öffnen</translation>
    </message>
    <message>
        <source>Key for Ask Open WebUI</source>
        <translation>Taste für „Open WebUI fragen“</translation>
    </message>
    <message>
        <source>Start the question with the text selected in the last minute</source>
        <translation>Die Frage mit dem in der letzten Minute markierten Text beginnen</translation>
    </message>
    <message>
        <source>Press shortcut</source>
        <translation>Tastenkombination drücken</translation>
    </message>
</context>
<context>
    <name>ovelle::QuickAskWindow</name>
    <message>
        <source>Ask Open WebUI</source>
        <translation>Open WebUI fragen</translation>
    </message>
</context>
<context>
    <name>ovelle::ServerAddress</name>
    <message>
        <source>Enter an address, for example http://127.0.0.1:3000/.</source>
        <translation>Geben Sie eine Adresse ein, zum Beispiel http://127.0.0.1:3000/.</translation>
    </message>
    <message>
        <source>The address is too long: at most %1 characters.</source>
        <translation>Die Adresse ist zu lang: höchstens %1 Zeichen.</translation>
    </message>
    <message>
        <source>An address cannot contain spaces.</source>
        <translation>Eine Adresse darf keine Leerzeichen enthalten.</translation>
    </message>
    <message>
        <source>Start the address with http:// or https://.</source>
        <translation>Beginnen Sie die Adresse mit http:// oder https://.</translation>
    </message>
    <message>
        <source>Only http:// and https:// addresses are supported.</source>
        <translation>Nur Adressen mit http:// und https:// werden unterstützt.</translation>
    </message>
    <message>
        <source>Leave the user name and password out of the address; sign in on the page instead.</source>
        <translation>Lassen Sie Benutzername und Passwort aus der Adresse weg und melden Sie sich stattdessen auf der Seite an.</translation>
    </message>
    <message>
        <source>The host name is too long: at most %1 characters.</source>
        <translation>Der Hostname ist zu lang: höchstens %1 Zeichen.</translation>
    </message>
    <message>
        <source>The port must be a number from 1 to 65535.</source>
        <translation>Der Port muss eine Zahl von 1 bis 65535 sein.</translation>
    </message>
    <message>
        <source>The address needs a host, for example 127.0.0.1.</source>
        <translation>Die Adresse braucht einen Host, zum Beispiel 127.0.0.1.</translation>
    </message>
    <message>
        <source>This is not a valid address.</source>
        <translation>Das ist keine gültige Adresse.</translation>
    </message>
    <message>
        <source>The address cannot have a query (?) or a fragment (#).</source>
        <translation>Die Adresse darf keine Abfrage (?) und kein Fragment (#) enthalten.</translation>
    </message>
</context>
<context>
    <name>ovelle::ServerList</name>
    <message>
        <source>Give the server a name, for example Home or Work.</source>
        <translation>Geben Sie dem Server einen Namen, zum Beispiel Zuhause oder Arbeit.</translation>
    </message>
    <message>
        <source>The name is too long: at most %1 characters.</source>
        <translation>Der Name ist zu lang: höchstens %1 Zeichen.</translation>
    </message>
    <message>
        <source>A name cannot contain control characters.</source>
        <translation>Ein Name darf keine Steuerzeichen enthalten.</translation>
    </message>
    <message>
        <source>A server named %1 is already saved.</source>
        <translation>Ein Server namens %1 ist bereits gespeichert.</translation>
    </message>
    <message>
        <source>This is not a valid address.</source>
        <translation>Dies ist keine gültige Adresse.</translation>
    </message>
    <message>
        <source>This address is already saved as %1.</source>
        <translation>Diese Adresse ist bereits als %1 gespeichert.</translation>
    </message>
    <message>
        <source>At most %1 servers can be saved.</source>
        <translation>Es können höchstens %1 Server gespeichert werden.</translation>
    </message>
    <message>
        <source>The server in use cannot be removed; choose another one first.</source>
        <translation>Der verwendete Server kann nicht entfernt werden; wählen Sie zuerst einen anderen.</translation>
    </message>
    <message>
        <source>No saved server has this name or address.</source>
        <translation>Kein gespeicherter Server hat diesen Namen oder diese Adresse.</translation>
    </message>
</context>
<context>
    <name>ovelle::ServerListPanel</name>
    <message>
        <source>Saved servers</source>
        <translation>Gespeicherte Server</translation>
    </message>
    <message>
        <source>Use</source>
        <translation>Verwenden</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Server name</source>
        <translation>Servername</translation>
    </message>
    <message>
        <source>Name, for example: Work</source>
        <translation>Name, zum Beispiel: Arbeit</translation>
    </message>
    <message>
        <source>Address of the server to add</source>
        <translation>Adresse des hinzuzufügenden Servers</translation>
    </message>
    <message>
        <source>For example: %1</source>
        <translation>Zum Beispiel: %1</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>%1 — %2</source>
        <translation>%1 — %2</translation>
    </message>
    <message>
        <source>%1 (in use)</source>
        <translation>%1 (verwendet)</translation>
    </message>
    <message>
        <source>Asking %1…</source>
        <translation>%1 wird gefragt…</translation>
    </message>
    <message>
        <source>Warning: a server answers at %1, but it is not Open WebUI. Add again to save it anyway.</source>
        <translation>Warnung: Unter %1 antwortet ein Server, aber es ist nicht Open WebUI. Erneut hinzufügen, um ihn trotzdem zu speichern.</translation>
    </message>
    <message>
        <source>%1 is saved. Use it to switch to it.</source>
        <translation>%1 ist gespeichert. „Verwenden“ wechselt zu ihm.</translation>
    </message>
    <message>
        <source>Nothing answers there yet.</source>
        <translation>Dort antwortet noch nichts.</translation>
    </message>
    <message>
        <source>Error: %1</source>
        <translation>Fehler: %1</translation>
    </message>
    <message>
        <source>Saved servers: each keeps its own sign-in, browser data and zoom. Use one to switch to it; with two or more, the nav bar and the tray menu switch too. The address below is the one of the server in use.</source>
        <translation>Gespeicherte Server: Jeder behält seine eigene Anmeldung, Browserdaten und Zoomstufe. „Verwenden“ wechselt zu ihm; ab zwei Servern wechseln auch die Navigationsleiste und das Tray-Menü. Die Adresse darunter ist die des verwendeten Servers.</translation>
    </message>
</context>
<context>
    <name>ovelle::ServerPanel</name>
    <message>
        <source>Server</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>The address of the Open WebUI server that Ovelle shows. Open WebUI&apos;s Docker set-up usually publishes it at http://127.0.0.1:3000/; a server on another machine works too.</source>
        <translation>Die Adresse des Open-WebUI-Servers, den Ovelle anzeigt. Die Docker-Einrichtung von Open WebUI stellt ihn meist unter http://127.0.0.1:3000/ bereit; ein Server auf einem anderen Rechner geht ebenso.</translation>
    </message>
    <message>
        <source>Server address</source>
        <translation>Serveradresse</translation>
    </message>
    <message>
        <source>This connection is not encrypted: what you type there, passwords included, crosses the network as it is.</source>
        <translation>Diese Verbindung ist nicht verschlüsselt: Was Sie dort eingeben, auch Passwörter, geht unverändert über das Netzwerk.</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Übernehmen</translation>
    </message>
    <message>
        <source>Use Default</source>
        <translation>Standard verwenden</translation>
    </message>
    <message>
        <source>Ovelle now shows Open WebUI at %1.</source>
        <translation>Ovelle zeigt Open WebUI jetzt unter %1.</translation>
    </message>
    <message>
        <source>Ovelle now shows Open WebUI at its default address.</source>
        <translation>Ovelle zeigt Open WebUI jetzt unter der Standardadresse.</translation>
    </message>
    <message>
        <source>Address in use: %1</source>
        <translation>Verwendete Adresse: %1</translation>
    </message>
    <message>
        <source>For example: %1</source>
        <translation>Zum Beispiel: %1</translation>
    </message>
    <message>
        <source>Error: %1</source>
        <translation>Fehler: %1</translation>
    </message>
    <message>
        <source>Start Open WebUI with Ovelle</source>
        <translation>Open WebUI mit Ovelle starten</translation>
    </message>
    <message>
        <source>Stop it when Ovelle exits</source>
        <translation>Beim Beenden von Ovelle anhalten</translation>
    </message>
    <message>
        <source>Only for an address on this machine. Ovelle stops only a server that it started itself. A command of your own to start it (never run through a shell):</source>
        <translation>Nur für eine Adresse auf diesem Rechner. Ovelle hält nur einen Server an, den es selbst gestartet hat. Ein eigener Befehl zum Starten (nie über eine Shell ausgeführt):</translation>
    </message>
    <message>
        <source>Command that starts Open WebUI</source>
        <translation>Befehl, der Open WebUI startet</translation>
    </message>
    <message>
        <source>Asking %1…</source>
        <translation>%1 wird gefragt …</translation>
    </message>
    <message>
        <source>Nothing answers there yet: Ovelle waits for it.</source>
        <translation>Dort antwortet noch nichts: Ovelle wartet darauf.</translation>
    </message>
    <message>
        <source>Warning: a server answers at %1, but it is not Open WebUI. Apply again to use it anyway.</source>
        <translation>Warnung: Unter %1 antwortet ein Server, aber es ist nicht Open WebUI. Wählen Sie erneut „Übernehmen“, um ihn trotzdem zu verwenden.</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>Gespeichert</translation>
    </message>
    <message>
        <source>The command is saved</source>
        <translation>Der Befehl ist gespeichert</translation>
    </message>
    <message>
        <source>The list of trusted certificates could not be saved: %1</source>
        <translation>Die Liste der vertrauenswürdigen Zertifikate konnte nicht gespeichert werden: %1</translation>
    </message>
</context>
<context>
    <name>ovelle::ServerSwitcher</name>
    <message>
        <source>Servers</source>
        <translation>Server</translation>
    </message>
</context>
<context>
    <name>ovelle::ServerWaiter</name>
    <message numerus="yes">
        <source>%n s since the start</source>
        <translation>
            <numerusform>%n s seit dem Start</numerusform>
            <numerusform>%n s seit dem Start</numerusform>
        </translation>
    </message>
    <message>
        <source>Starting Open WebUI…</source>
        <translation>Open WebUI wird gestartet …</translation>
    </message>
    <message>
        <source>Start Again</source>
        <translation>Erneut starten</translation>
    </message>
    <message>
        <source>Show Log</source>
        <translation>Protokoll zeigen</translation>
    </message>
    <message>
        <source>Open WebUI is installed here, and Ovelle can start it:</source>
        <translation>Open WebUI ist hier installiert, und Ovelle kann es starten:</translation>
    </message>
    <message>
        <source>Start Open WebUI</source>
        <translation>Open WebUI starten</translation>
    </message>
    <message>
        <source>Copy the command</source>
        <translation>Den Befehl kopieren</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Stopping Open WebUI…</source>
        <translation>Open WebUI wird beendet …</translation>
    </message>
    <message>
        <source>Looking for Open WebUI on this machine…</source>
        <translation>Open WebUI wird auf diesem Rechner gesucht …</translation>
    </message>
    <message>
        <source>The command “%1” could not be started: %2. Change it in Settings → Server.</source>
        <translation>Der Befehl „%1“ konnte nicht gestartet werden: %2. Ändern Sie ihn unter Einstellungen → Server.</translation>
    </message>
    <message>
        <source>Ovelle found no Open WebUI to start on this machine. Install it with pipx (or pip or uv), then start it; once it is installed, Ovelle offers to start it here.</source>
        <translation>Ovelle hat auf diesem Rechner kein Open WebUI zum Starten gefunden. Installieren Sie es mit pipx (oder pip oder uv) und starten Sie es dann; sobald es installiert ist, bietet Ovelle an, es hier zu starten.</translation>
    </message>
    <message>
        <source>No answer in time from %1; Retry Now asks again.</source>
        <translation>Keine rechtzeitige Antwort von %1; „Jetzt erneut versuchen“ fragt noch einmal.</translation>
    </message>
    <message>
        <source>Ovelle runs:</source>
        <translation>Ovelle führt aus:</translation>
    </message>
    <message>
        <source>A first start can take minutes; the page loads by itself once Open WebUI answers.</source>
        <translation>Ein erster Start kann Minuten dauern; die Seite lädt von selbst, sobald Open WebUI antwortet.</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Starting Open WebUI</source>
        <translation>Open WebUI wird gestartet</translation>
    </message>
    <message>
        <source>Open WebUI Did Not Start</source>
        <translation>Open WebUI ist nicht gestartet</translation>
    </message>
    <message>
        <source>Open WebUI Is Ready</source>
        <translation>Open WebUI ist bereit</translation>
    </message>
    <message>
        <source>Loading %1…</source>
        <translation>%1 wird geladen …</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>Kopiert</translation>
    </message>
</context>
<context>
    <name>ovelle::SessionActions</name>
    <message>
        <source>Browser Profile Unavailable</source>
        <translation>Browserprofil nicht verfügbar</translation>
    </message>
    <message>
        <source>This action cannot be undone.</source>
        <translation>Dieser Schritt lässt sich nicht rückgängig machen.</translation>
    </message>
    <message>
        <source>Clear Browser Data</source>
        <translation>Browserdaten löschen</translation>
    </message>
    <message>
        <source>Clear Ovelle&apos;s saved browser profile?

This will remove cookies, saved login/session information, cache, local site storage, and all other data inside:
</source>
        <translation>Das gespeicherte Browserprofil von Ovelle löschen?

Dabei werden Cookies, gespeicherte Anmelde- und Sitzungsdaten, der Cache, der lokale Website-Speicher und alle anderen Daten entfernt in:
</translation>
    </message>
    <message>
        <source>Clear Data</source>
        <translation>Daten löschen</translation>
    </message>
    <message>
        <source>Clear Browser Data Failed</source>
        <translation>Löschen der Browserdaten fehlgeschlagen</translation>
    </message>
    <message>
        <source>The browser data could not be cleared.

</source>
        <translation>Die Browserdaten konnten nicht gelöscht werden.

</translation>
    </message>
    <message>
        <source>Browser Data Cleared</source>
        <translation>Browserdaten gelöscht</translation>
    </message>
    <message>
        <source>The data/web_profile directory has been reset.</source>
        <translation>Der Ordner data/web_profile wurde zurückgesetzt.</translation>
    </message>
    <message>
        <source>Reset Ovelle To Default</source>
        <translation>Ovelle zurücksetzen</translation>
    </message>
    <message>
        <source>Reset all Ovelle local data to default?

This will clear the entire data directory, including application settings, theme selection, browser cookies, sessions, cache, site storage, and any other saved data:
</source>
        <translation>Alle lokalen Daten von Ovelle auf den Standard zurücksetzen?

Dabei wird der gesamte Datenordner geleert, mit Einstellungen, Designauswahl, Browser-Cookies, Sitzungen, Cache, Website-Speicher und allen anderen gespeicherten Daten:
</translation>
    </message>
    <message>
        <source>Reset To Default</source>
        <translation>Auf Standard zurücksetzen</translation>
    </message>
    <message>
        <source>Reset To Default Failed</source>
        <translation>Zurücksetzen fehlgeschlagen</translation>
    </message>
    <message>
        <source>Ovelle could not be reset to its default state.

</source>
        <translation>Ovelle konnte nicht auf den Standardzustand zurückgesetzt werden.

</translation>
    </message>
    <message>
        <source>Reset Complete</source>
        <translation>Zurücksetzen abgeschlossen</translation>
    </message>
    <message>
        <source>Ovelle&apos;s data directory has been reset to its default state.</source>
        <translation>Der Datenordner von Ovelle wurde auf den Standardzustand zurückgesetzt.</translation>
    </message>
    <message>
        <source>Clear the saved browser profiles of all %1 servers (%2)?

This will remove every server&apos;s cookies, saved login/session information, cache, local site storage, and all other data inside:
</source>
        <translation>Die gespeicherten Browserprofile aller %1 Server (%2) löschen?

Dies entfernt bei jedem Server Cookies, gespeicherte Anmelde- und Sitzungsdaten, Cache, lokalen Website-Speicher und alle anderen Daten in:
</translation>
    </message>
    <message>
        <source>The browser profiles of every saved server have been reset.</source>
        <translation>Die Browserprofile aller gespeicherten Server wurden zurückgesetzt.</translation>
    </message>
    <message>
        <source>Reset all Ovelle local data to default?

This will clear the entire data directory, including application settings, theme selection, all %1 saved servers (%2) with every server&apos;s browser cookies, sessions, cache and site storage, and any other saved data:
</source>
        <translation>Alle lokalen Daten von Ovelle auf den Standard zurücksetzen?

Dies leert das gesamte Datenverzeichnis, einschließlich der Anwendungseinstellungen, der Themenauswahl, aller %1 gespeicherten Server (%2) mit den Browser-Cookies, Sitzungen, dem Cache und Website-Speicher jedes Servers sowie aller anderen gespeicherten Daten:
</translation>
    </message>
</context>
<context>
    <name>ovelle::SettingsMessages</name>
    <message>
        <source>Settings Not Saved</source>
        <translation>Einstellungen nicht gespeichert</translation>
    </message>
    <message>
        <source>Ovelle could not save its settings.

%1</source>
        <translation>Ovelle konnte seine Einstellungen nicht speichern.

%1</translation>
    </message>
</context>
<context>
    <name>ovelle::SettingsPage</name>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Back to Open WebUI (Esc)</source>
        <translation>Zurück zu Open WebUI (Esc)</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>Design</translation>
    </message>
    <message>
        <source>Themes are detected automatically from assets/css, including nested child-theme folders.</source>
        <translation>Designs werden automatisch in assets/css erkannt, auch in verschachtelten Ordnern für abgeleitete Designs.</translation>
    </message>
    <message>
        <source>Start At Login</source>
        <translation>Beim Anmelden starten</translation>
    </message>
    <message>
        <source>Ovelle starts in the tray when you log in to this desktop, so that it is ready when you are.</source>
        <translation>Ovelle startet im Infobereich, wenn Sie sich an diesem Desktop anmelden, und ist bereit, sobald Sie es sind.</translation>
    </message>
    <message>
        <source>Start Ovelle when I log in</source>
        <translation>Ovelle beim Anmelden starten</translation>
    </message>
    <message>
        <source>Browser Session</source>
        <translation>Browsersitzung</translation>
    </message>
    <message>
        <source>Enabled uses Ovelle&apos;s persistent browser profile so Open WebUI login cookies and site storage survive restarts. Disabled switches to a separate off-the-record browser profile that keeps no persistent session data.</source>
        <translation>Aktiviert: Ovelle nutzt sein dauerhaftes Browserprofil, sodass Anmelde-Cookies und Website-Speicher von Open WebUI einen Neustart überstehen. Deaktiviert: Ovelle wechselt zu einem getrennten privaten Browserprofil, das keine Sitzungsdaten dauerhaft speichert.</translation>
    </message>
    <message>
        <source>Clear Browser Data removes Ovelle&apos;s saved browser profile only. This includes browser cookies, login/session information, cache, local site storage, and other data stored under data/web_profile. This action cannot be undone.</source>
        <translation>„Daten löschen“ entfernt nur das gespeicherte Browserprofil von Ovelle: Browser-Cookies, Anmelde- und Sitzungsdaten, den Cache, den lokalen Website-Speicher und andere Daten unter data/web_profile. Dieser Schritt lässt sich nicht rückgängig machen.</translation>
    </message>
    <message>
        <source>Clear Data</source>
        <translation>Daten löschen</translation>
    </message>
    <message>
        <source>Reset To Default</source>
        <translation>Auf Standard zurücksetzen</translation>
    </message>
    <message>
        <source>Reset Ovelle to its default local state by clearing the entire data directory. This removes saved application settings, theme selection, browser profile data, cookies, cache, site storage, and any other information stored under data. Ovelle will recreate the required default data after the reset. This action cannot be undone.</source>
        <translation>Setzt Ovelle auf seinen lokalen Standardzustand zurück, indem der gesamte Datenordner geleert wird. Dabei werden gespeicherte Einstellungen, Designauswahl, Browserprofildaten, Cookies, Cache, Website-Speicher und alle anderen Informationen unter data entfernt. Ovelle legt die nötigen Standarddaten danach neu an. Dieser Schritt lässt sich nicht rückgängig machen.</translation>
    </message>
    <message>
        <source>Software Update</source>
        <translation>Softwareaktualisierung</translation>
    </message>
    <message>
        <source>Check %1 for a newer published version of Ovelle. This check only reads the update manifest and does not download, install, or modify application files.</source>
        <translation>Bei %1 nach einer neueren veröffentlichten Version von Ovelle suchen. Dabei wird nur das Update-Manifest gelesen; es werden keine Programmdateien heruntergeladen, installiert oder verändert.</translation>
    </message>
    <message>
        <source>Installed Version: %1</source>
        <translation>Installierte Version: %1</translation>
    </message>
    <message>
        <source>Latest Version: Not checked</source>
        <translation>Neueste Version: nicht geprüft</translation>
    </message>
    <message>
        <source>Release Date: Not checked</source>
        <translation>Veröffentlicht am: nicht geprüft</translation>
    </message>
    <message>
        <source>Status: Ready to check for updates.</source>
        <translation>Status: Bereit zur Suche nach Updates.</translation>
    </message>
    <message>
        <source>Release Notes: Not checked</source>
        <translation>Versionshinweise: nicht geprüft</translation>
    </message>
    <message>
        <source>Check For Updates</source>
        <translation>Nach Updates suchen</translation>
    </message>
    <message>
        <source>Install Update</source>
        <translation>Update installieren</translation>
    </message>
    <message>
        <source>Ovelle Website &amp; Documentation</source>
        <translation>Website und Dokumentation von Ovelle</translation>
    </message>
    <message>
        <source>Visit the official Ovelle website for the User Guide, release information, downloads, model setup, and project documentation.</source>
        <translation>Auf der offiziellen Website von Ovelle finden Sie das Benutzerhandbuch, Informationen zu Versionen, Downloads, die Einrichtung von Modellen und die Projektdokumentation.</translation>
    </message>
    <message>
        <source>Ovelle %1 AI Assistant | %2</source>
        <translation>Ovelle %1 KI-Assistent | %2</translation>
    </message>
    <message>
        <source>A dark, focused desktop AI environment designed for conversation, research, writing, analysis and everyday assisted workflows.</source>
        <translation>Eine dunkle, konzentrierte KI-Umgebung für den Desktop: für Gespräche, Recherche, Schreiben, Analysen und die tägliche Arbeit mit Unterstützung.</translation>
    </message>
    <message>
        <source>Open Project  →</source>
        <translation>Projekt öffnen  →</translation>
    </message>
    <message>
        <source>Persistent session storage: Enabled</source>
        <translation>Dauerhafte Sitzungsspeicherung: aktiviert</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>Deaktivieren</translation>
    </message>
    <message>
        <source>Disable persistent session storage</source>
        <translation>Dauerhafte Sitzungsspeicherung deaktivieren</translation>
    </message>
    <message>
        <source>Profile: %1</source>
        <translation>Profil: %1</translation>
    </message>
    <message>
        <source>Persistent session storage: Disabled</source>
        <translation>Dauerhafte Sitzungsspeicherung: deaktiviert</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Aktivieren</translation>
    </message>
    <message>
        <source>Enable persistent session storage</source>
        <translation>Dauerhafte Sitzungsspeicherung aktivieren</translation>
    </message>
    <message>
        <source>Profile: Off-the-record / memory only</source>
        <translation>Profil: privat / nur im Arbeitsspeicher</translation>
    </message>
    <message>
        <source>Checking...</source>
        <translation>Wird geprüft …</translation>
    </message>
    <message>
        <source>Latest Version: Checking...</source>
        <translation>Neueste Version: wird geprüft …</translation>
    </message>
    <message>
        <source>Release Date: Checking...</source>
        <translation>Veröffentlicht am: wird geprüft …</translation>
    </message>
    <message>
        <source>Status: Contacting update server...</source>
        <translation>Status: Update-Server wird kontaktiert …</translation>
    </message>
    <message>
        <source>Release Notes: Checking...</source>
        <translation>Versionshinweise: werden geprüft …</translation>
    </message>
    <message>
        <source>Latest Version: Unavailable</source>
        <translation>Neueste Version: nicht verfügbar</translation>
    </message>
    <message>
        <source>Release Date: Unavailable</source>
        <translation>Veröffentlicht am: nicht verfügbar</translation>
    </message>
    <message>
        <source>Status: Update check failed. %1</source>
        <translation>Status: Suche nach Updates fehlgeschlagen. %1</translation>
    </message>
    <message>
        <source>Release Notes: Unavailable</source>
        <translation>Versionshinweise: nicht verfügbar</translation>
    </message>
    <message>
        <source>Latest Version: %1</source>
        <translation>Neueste Version: %1</translation>
    </message>
    <message>
        <source>Release Date: %1</source>
        <translation>Veröffentlicht am: %1</translation>
    </message>
    <message>
        <source>Not provided</source>
        <translation>nicht angegeben</translation>
    </message>
    <message>
        <source>Status: Update available. Ovelle %1 is newer than the installed %2.</source>
        <translation>Status: Update verfügbar. Ovelle %1 ist neuer als die installierte Version %2.</translation>
    </message>
    <message>
        <source>Status: This installed version is newer than the currently published release.</source>
        <translation>Status: Diese installierte Version ist neuer als die aktuell veröffentlichte.</translation>
    </message>
    <message>
        <source>Status: Ovelle is up to date.</source>
        <translation>Status: Ovelle ist auf dem neuesten Stand.</translation>
    </message>
    <message>
        <source>Release Notes: %1</source>
        <translation>Versionshinweise: %1</translation>
    </message>
    <message>
        <source>No release notes provided.</source>
        <translation>Keine Versionshinweise angegeben.</translation>
    </message>
    <message>
        <source>Themes of your own go in %1 and are listed after these.</source>
        <translation>Eigene Designs gehören nach %1 und werden nach diesen aufgeführt.</translation>
    </message>
</context>
<context>
    <name>ovelle::SettingsStore</name>
    <message>
        <source>Cannot create the data directory %1: %2</source>
        <translation>Der Datenordner %1 kann nicht angelegt werden: %2</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
</context>
<context>
    <name>ovelle::SingleInstance</name>
    <message>
        <source>Ovelle is already running but does not respond.</source>
        <translation>Ovelle läuft bereits, reagiert aber nicht.</translation>
    </message>
</context>
<context>
    <name>ovelle::SpellCheck</name>
    <message>
        <source>en</source>
        <comment>the language of these texts, as its code</comment>
        <translation>de</translation>
    </message>
</context>
<context>
    <name>ovelle::SpellCheckPanel</name>
    <message>
        <source>Spell Check</source>
        <translation>Rechtschreibprüfung</translation>
    </message>
    <message>
        <source>Check spelling while I type</source>
        <translation>Rechtschreibung beim Tippen prüfen</translation>
    </message>
    <message>
        <source>Spell check languages</source>
        <translation>Sprachen der Rechtschreibprüfung</translation>
    </message>
    <message>
        <source>No spelling dictionaries are installed with Ovelle.</source>
        <translation>Mit Ovelle sind keine Wörterbücher für die Rechtschreibprüfung installiert.</translation>
    </message>
    <message>
        <source>No dictionary is installed with Ovelle for: %1. Words in it are not checked.</source>
        <translation>Mit Ovelle ist kein Wörterbuch installiert für: %1. Wörter darin werden nicht geprüft.</translation>
    </message>
    <message>
        <source>Misspelt words in what you type are underlined; right-click one for suggestions. The languages follow Ovelle&apos;s, with English, unless you choose them here.</source>
        <translation>Falsch geschriebene Wörter in Ihren Eingaben werden unterstrichen; ein Rechtsklick darauf zeigt Vorschläge. Die Sprachen folgen der Sprache von Ovelle, dazu Englisch, solange Sie hier keine wählen.</translation>
    </message>
</context>
<context>
    <name>ovelle::StartAtLogin</name>
    <message>
        <source>%1 is not Ovelle&apos;s own; it was left as it is.</source>
        <translation>%1 gehört nicht zu Ovelle und wurde nicht verändert.</translation>
    </message>
    <message>
        <source>The folder %1 cannot be made.</source>
        <translation>Der Ordner %1 kann nicht angelegt werden.</translation>
    </message>
    <message>
        <source>Ovelle could not set itself to start when you log in.

%1</source>
        <translation>Ovelle konnte den Start beim Anmelden nicht einrichten.

%1</translation>
    </message>
    <message>
        <source>Ovelle could not stop starting when you log in.

%1</source>
        <translation>Ovelle konnte den Start beim Anmelden nicht abschalten.

%1</translation>
    </message>
</context>
<context>
    <name>ovelle::ThemeSwitcher</name>
    <message>
        <source>Web pages take this theme&apos;s light or dark colours at the next start.</source>
        <translation>Webseiten übernehmen die hellen oder dunklen Farben dieses Designs beim nächsten Start.</translation>
    </message>
</context>
<context>
    <name>ovelle::TrustedCertificateList</name>
    <message>
        <source>Certificate Not Trusted</source>
        <translation>Zertifikat nicht vertrauenswürdig</translation>
    </message>
    <message>
        <source>Trust This Certificate</source>
        <translation>Diesem Zertifikat vertrauen</translation>
    </message>
    <message>
        <source>Trusted certificates</source>
        <translation>Vertrauenswürdige Zertifikate</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>%1, %2, SHA-256 %3</source>
        <translation>%1, %2, SHA-256 %3</translation>
    </message>
</context>
<context>
    <name>ovelle::UpdateCheck</name>
    <message>
        <source>Unexpected update check error: </source>
        <translation>Unerwarteter Fehler bei der Suche nach Updates: </translation>
    </message>
    <message>
        <source>Unexpected update check error: unknown failure</source>
        <translation>Unerwarteter Fehler bei der Suche nach Updates: unbekannte Ursache</translation>
    </message>
    <message>
        <source>Cannot start the update check: %1</source>
        <translation>Die Suche nach Updates kann nicht gestartet werden: %1</translation>
    </message>
</context>
<context>
    <name>ovelle::WaitingPage</name>
    <message>
        <source>%1 %2 answers at %3</source>
        <translation>%1 %2 antwortet unter %3</translation>
    </message>
    <message>
        <source>Use This Address</source>
        <translation>Diese Adresse verwenden</translation>
    </message>
    <message>
        <source>Waiting for Open WebUI</source>
        <translation>Warten auf Open WebUI</translation>
    </message>
    <message>
        <source>en</source>
        <comment>the HTML lang of the waiting page: this language&apos;s code</comment>
        <translation>de</translation>
    </message>
    <message>
        <source>Nothing answers at %1 yet. Ovelle connects as soon as the server is up.</source>
        <translation>Unter %1 antwortet noch nichts. Ovelle verbindet sich, sobald der Server läuft.</translation>
    </message>
    <message>
        <source>Retry Now</source>
        <translation>Jetzt erneut versuchen</translation>
    </message>
    <message>
        <source>You can change the address in Settings → Server.</source>
        <translation>Die Adresse können Sie unter Einstellungen → Server ändern.</translation>
    </message>
    <message>
        <source>Waiting for %1 (Open WebUI)</source>
        <translation>Warten auf %1 (Open WebUI)</translation>
    </message>
</context>
<context>
    <name>ovelle::X11GlobalKey</name>
    <message>
        <source>There is no X display to hold it on.</source>
        <translation>Es gibt keine X-Anzeige, auf der sie gelten könnte.</translation>
    </message>
    <message>
        <source>The X server refused the key (error %1).</source>
        <translation>Der X-Server hat die Taste abgelehnt (Fehler %1).</translation>
    </message>
</context>
</TS>
