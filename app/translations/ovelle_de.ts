<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>ovelle::BrowserSessions</name>
    <message>
        <source>Cannot create %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot write to %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>

Ovelle continues with an off-the-record browser session; nothing is kept after it exits.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot move %1 aside: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ovelle::DownloadKeeper</name>
    <message>
        <source>Download Failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 could not be downloaded: cannot create %2: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download Complete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Downloaded %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the transfer broke off and could not be resumed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 could not be downloaded: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ovelle::FindBar</name>
    <message>
        <source>Find in page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Previous</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Previous match (Shift+Enter, Shift+F3)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next match (Enter, F3)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close the find bar (Esc)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No matches</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ovelle::OffSiteBar</name>
    <message>
        <source>Back to Open WebUI</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open in Browser</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You are on %1, outside Open WebUI.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ovelle::OvelleWindow</name>
    <message>
        <source>Browser Profile Unavailable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Virtual Assistant %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reload</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Chat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ask…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Ovelle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exit Ovelle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start At Login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reload the page (F5, Ctrl+R; without the cache: Ctrl+Shift+R)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings (Ctrl+,)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exit Ovelle (Ctrl+Q)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ovelle::PdfPrintJob</name>
    <message numerus="yes">
        <source>Ovelle stopped waiting for %1: the web engine made no PDF in %n minutes.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>The page stopped before its PDF was made; %1 was not written.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The web engine made no PDF of the page; %1 was not written.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print Failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The page could not be printed to a PDF file.

</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ovelle could not wait any longer for %1 to be written.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ovelle::PermissionBroker</name>
    <message>
        <source>Open WebUI wants to use your microphone.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open WebUI wants to use your camera.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open WebUI wants to use your camera and microphone.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open WebUI wants to capture your screen.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open WebUI wants to capture your screen and its sound.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open WebUI wants to show notifications.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Permission Request</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Allow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deny</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ovelle::QuickAskWindow</name>
    <message>
        <source>Ask Open WebUI</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ovelle::ServerAddress</name>
    <message>
        <source>Enter an address, for example http://127.0.0.1:3000/.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The address is too long: at most %1 characters.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An address cannot contain spaces.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start the address with http:// or https://.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Only http:// and https:// addresses are supported.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Leave the user name and password out of the address; sign in on the page instead.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The host name is too long: at most %1 characters.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The port must be a number from 1 to 65535.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The address needs a host, for example 127.0.0.1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This is not a valid address.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The address cannot have a query (?) or a fragment (#).</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ovelle::ServerPanel</name>
    <message>
        <source>Server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The address of the Open WebUI server that Ovelle shows. Open WebUI&apos;s Docker set-up usually publishes it at http://127.0.0.1:3000/; a server on another machine works too.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Server address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This connection is not encrypted: what you type there, passwords included, crosses the network as it is.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use Default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ovelle now shows Open WebUI at %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ovelle now shows Open WebUI at its default address.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Address in use: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ovelle::SessionActions</name>
    <message>
        <source>Browser Profile Unavailable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This action cannot be undone.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear Browser Data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear Ovelle&apos;s saved browser profile?

This will remove cookies, saved login/session information, cache, local site storage, and all other data inside:
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear Data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear Browser Data Failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The browser data could not be cleared.

</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Browser Data Cleared</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The data/web_profile directory has been reset.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset Ovelle To Default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset all Ovelle local data to default?

This will clear the entire data directory, including application settings, theme selection, browser cookies, sessions, cache, site storage, and any other saved data:
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset To Default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset To Default Failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ovelle could not be reset to its default state.

</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset Complete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ovelle&apos;s data directory has been reset to its default state.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ovelle::SettingsMessages</name>
    <message>
        <source>Settings Not Saved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ovelle could not save its settings.

%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ovelle::SettingsPage</name>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Back to Open WebUI (Esc)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Theme</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Themes are detected automatically from assets/css, including nested child-theme folders.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start At Login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ovelle starts in the tray when you log in to this desktop, so that it is ready when you are.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start Ovelle when I log in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Browser Session</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enabled uses Ovelle&apos;s persistent browser profile so Open WebUI login cookies and site storage survive restarts. Disabled switches to a separate off-the-record browser profile that keeps no persistent session data.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear Browser Data removes Ovelle&apos;s saved browser profile only. This includes browser cookies, login/session information, cache, local site storage, and other data stored under data/web_profile. This action cannot be undone.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear Data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset To Default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset Ovelle to its default local state by clearing the entire data directory. This removes saved application settings, theme selection, browser profile data, cookies, cache, site storage, and any other information stored under data. Ovelle will recreate the required default data after the reset. This action cannot be undone.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Software Update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check %1 for a newer published version of Ovelle. This check only reads the update manifest and does not download, install, or modify application files.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Installed Version: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Latest Version: Not checked</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Release Date: Not checked</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status: Ready to check for updates.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Release Notes: Not checked</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check For Updates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Install Update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ovelle Website &amp; Documentation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Visit the official Ovelle website for the User Guide, release information, downloads, model setup, and project documentation.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ovelle %1 AI Assistant | %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A dark, focused desktop AI environment designed for conversation, research, writing, analysis and everyday assisted workflows.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Project  →</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Persistent session storage: Enabled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disable persistent session storage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Profile: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Persistent session storage: Disabled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable persistent session storage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Profile: Off-the-record / memory only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checking...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Latest Version: Checking...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Release Date: Checking...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status: Contacting update server...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Release Notes: Checking...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Latest Version: Unavailable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Release Date: Unavailable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status: Update check failed. %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Release Notes: Unavailable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Latest Version: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Release Date: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not provided</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status: Update available. Ovelle %1 is newer than the installed %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status: This installed version is newer than the currently published release.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status: Ovelle is up to date.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Release Notes: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No release notes provided.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ovelle::SettingsStore</name>
    <message>
        <source>Cannot create the data directory %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ovelle::SingleInstance</name>
    <message>
        <source>Ovelle is already running but does not respond.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ovelle::StartAtLogin</name>
    <message>
        <source>%1 is not Ovelle&apos;s own; it was left as it is.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder %1 cannot be made.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ovelle could not set itself to start when you log in.

%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ovelle could not stop starting when you log in.

%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ovelle::UpdateCheck</name>
    <message>
        <source>Unexpected update check error: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unexpected update check error: unknown failure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot start the update check: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ovelle::WaitingPage</name>
    <message>
        <source>%1 %2 answers at %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use This Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Waiting for Open WebUI</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>en</source>
        <comment>the HTML lang of the waiting page: this language&apos;s code</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing answers at %1 yet. Ovelle connects as soon as the server is up.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Retry Now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You can change the address in Settings → Server.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
