<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name>ovelle::BrowserSessions</name>
    <message>
        <source>Cannot create %1: %2</source>
        <translation>Impossible de créer %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>Cannot write to %1: %2</source>
        <translation>Impossible d’écrire dans %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>

Ovelle continues with an off-the-record browser session; nothing is kept after it exits.</source>
        <translation>

Ovelle continue avec une session de navigation privée&#xa0;; rien n’en est conservé après sa fermeture.</translation>
    </message>
    <message>
        <source>Cannot move %1 aside: %2</source>
        <translation>Impossible de mettre %1 de côté&#xa0;: %2</translation>
    </message>
</context>
<context>
    <name>ovelle::Certificate</name>
    <message>
        <source>The certificate of %1 has changed since you trusted it, and the new one is not trusted: %2</source>
        <translation>Le certificat de %1 a changé depuis que vous lui avez fait confiance, et le nouveau n’est pas approuvé : %2</translation>
    </message>
    <message>
        <source>The certificate of %1 is not trusted: %2</source>
        <translation>Le certificat de %1 n’est pas approuvé : %2</translation>
    </message>
    <message>
        <source>Issued by: %1</source>
        <translation>Émis par : %1</translation>
    </message>
    <message>
        <source>Valid from %1 to %2</source>
        <translation>Valide du %1 au %2</translation>
    </message>
    <message>
        <source>SHA-256 fingerprint: %1</source>
        <translation>Empreinte SHA-256 : %1</translation>
    </message>
</context>
<context>
    <name>ovelle::CertificatePage</name>
    <message>
        <source>Trust This Certificate</source>
        <translation>Faire confiance à ce certificat</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Retry Now</source>
        <translation>Réessayer maintenant</translation>
    </message>
    <message>
        <source>Certificate Not Trusted</source>
        <translation>Certificat non approuvé</translation>
    </message>
</context>
<context>
    <name>ovelle::DesktopNotifications</name>
    <message>
        <source>Open</source>
        <comment>the notification&apos;s default action</comment>
        <translation>Ouvrir</translation>
    </message>
</context>
<context>
    <name>ovelle::DesktopOpen</name>
    <message>
        <source>it does not exist</source>
        <translation>il n’existe pas</translation>
    </message>
    <message>
        <source>the desktop has no program set to open it</source>
        <translation>le bureau n’a aucun programme défini pour l’ouvrir</translation>
    </message>
    <message>
        <source>xdg-open ended with status %1</source>
        <translation>xdg-open s’est terminé avec le statut %1</translation>
    </message>
    <message>
        <source>Ovelle could not open %1: %2.</source>
        <translation>Ovelle n’a pas pu ouvrir %1 : %2.</translation>
    </message>
    <message>
        <source>xdg-open is not installed</source>
        <translation>xdg-open n’est pas installé</translation>
    </message>
    <message>
        <source>xdg-open was ended by a signal</source>
        <translation>xdg-open a été arrêté par un signal</translation>
    </message>
    <message>
        <source>Could Not Open</source>
        <translation>Ouverture impossible</translation>
    </message>
</context>
<context>
    <name>ovelle::DevToolsWindow</name>
    <message>
        <source>Developer Tools - %1</source>
        <translation>Outils de développement – %1</translation>
    </message>
</context>
<context>
    <name>ovelle::DownloadKeeper</name>
    <message>
        <source>Download Failed</source>
        <translation>Échec du téléchargement</translation>
    </message>
    <message>
        <source>%1 could not be downloaded: cannot create %2: %3</source>
        <translation>%1 n’a pas pu être téléchargé&#xa0;: impossible de créer %2&#xa0;: %3</translation>
    </message>
    <message>
        <source>Download Complete</source>
        <translation>Téléchargement terminé</translation>
    </message>
    <message>
        <source>Downloaded %1</source>
        <translation>%1 a été téléchargé</translation>
    </message>
    <message>
        <source>the transfer broke off and could not be resumed.</source>
        <translation>le transfert s’est interrompu et n’a pas pu reprendre.</translation>
    </message>
    <message>
        <source>%1 could not be downloaded: %2</source>
        <translation>%1 n’a pas pu être téléchargé&#xa0;: %2</translation>
    </message>
</context>
<context>
    <name>ovelle::FindBar</name>
    <message>
        <source>Find in page</source>
        <translation>Rechercher dans la page</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Précédent</translation>
    </message>
    <message>
        <source>Previous match (Shift+Enter, Shift+F3)</source>
        <translation>Occurrence précédente (Maj+Entrée, Maj+F3)</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Suivant</translation>
    </message>
    <message>
        <source>Next match (Enter, F3)</source>
        <translation>Occurrence suivante (Entrée, F3)</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Close the find bar (Esc)</source>
        <translation>Fermer la barre de recherche (Échap)</translation>
    </message>
    <message>
        <source>No matches</source>
        <translation>Aucune occurrence</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 sur %2</translation>
    </message>
</context>
<context>
    <name>ovelle::GlobalKey</name>
    <message>
        <source>The key is off.</source>
        <translation>La touche est désactivée.</translation>
    </message>
    <message>
        <source>Asking the desktop for %1…</source>
        <translation>Demande de %1 à l’environnement de bureau…</translation>
    </message>
    <message>
        <source>Active, but the desktop has not assigned a key yet: choose one in the desktop&apos;s keyboard settings.</source>
        <translation>Active, mais l’environnement de bureau n’a encore attribué aucune touche&#xa0;: choisissez-en une dans ses paramètres du clavier.</translation>
    </message>
    <message>
        <source>Active: %1 opens Ask Open WebUI from anywhere.</source>
        <translation>Active&#xa0;: %1 ouvre «&#xa0;Demander à Open WebUI&#xa0;» depuis n’importe où.</translation>
    </message>
    <message>
        <source>Not active: another program already holds %1. Choose another key.</source>
        <translation>Inactive&#xa0;: un autre programme utilise déjà %1. Choisissez une autre touche.</translation>
    </message>
    <message>
        <source>Not active: %1 cannot be held from anywhere. Choose a key with Ctrl, Alt or Meta, or a function key.</source>
        <translation>Inactive&#xa0;: %1 ne peut pas servir partout. Choisissez une touche avec Ctrl, Alt ou Méta, ou une touche de fonction.</translation>
    </message>
    <message>
        <source>Not active: no desktop portal here offers global keys. Bind a key to &quot;ovelle --quick-ask&quot; in the desktop&apos;s keyboard settings instead, as the README shows.</source>
        <translation>Inactive&#xa0;: aucun portail de bureau n’offre ici de touches globales. Associez plutôt une touche à «&#xa0;ovelle --quick-ask&#xa0;» dans les paramètres du clavier de l’environnement de bureau, comme l’explique le README.</translation>
    </message>
    <message>
        <source>Not active: %1</source>
        <translation>Inactive&#xa0;: %1</translation>
    </message>
</context>
<context>
    <name>ovelle::LaunchFinder</name>
    <message>
        <source>it names no program</source>
        <translation>elle ne nomme aucun programme</translation>
    </message>
    <message>
        <source>there is no file “%1”</source>
        <translation>il n’y a pas de fichier « %1 »</translation>
    </message>
    <message>
        <source>“%1” is not an executable file</source>
        <translation>« %1 » n’est pas un fichier exécutable</translation>
    </message>
    <message>
        <source>no program “%1” was found on PATH or in ~/.local/bin</source>
        <translation>aucun programme « %1 » n’a été trouvé dans PATH ni dans ~/.local/bin</translation>
    </message>
</context>
<context>
    <name>ovelle::LocalServer</name>
    <message>
        <source>Port %1 is in use by a server that is not Open WebUI.</source>
        <translation>Le port %1 est occupé par un serveur qui n’est pas Open WebUI.</translation>
    </message>
    <message>
        <source>%1 could not be started: %2</source>
        <translation>Impossible de démarrer %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>%1 was ended by a signal.</source>
        <translation>%1 a été arrêté par un signal.</translation>
    </message>
    <message>
        <source>%1 ended with exit status %2.</source>
        <translation>%1 s’est terminé avec le code de sortie %2.</translation>
    </message>
    <message>
        <source>Open WebUI was ended by a signal before it answered.</source>
        <translation>Open WebUI a été arrêté par un signal avant de répondre.</translation>
    </message>
    <message>
        <source>Open WebUI ended with exit status %1 before it answered.</source>
        <translation>Open WebUI s’est terminé avec le code de sortie %1 avant de répondre.</translation>
    </message>
    <message>
        <source>The command “%1” could not be started: %2. Change it in Settings → Server.</source>
        <translation>La commande « %1 » n’a pas pu être lancée : %2. Modifiez-la dans Paramètres → Serveur.</translation>
    </message>
</context>
<context>
    <name>ovelle::OffSiteBar</name>
    <message>
        <source>Back to Open WebUI</source>
        <translation>Retour à Open WebUI</translation>
    </message>
    <message>
        <source>Open in Browser</source>
        <translation>Ouvrir dans le navigateur</translation>
    </message>
    <message>
        <source>You are on %1, outside Open WebUI.</source>
        <translation>Vous êtes sur %1, en dehors d’Open WebUI.</translation>
    </message>
    <message>
        <source>You are on %1, outside %2 (Open WebUI).</source>
        <translation>Vous êtes sur %1, en dehors de %2 (Open WebUI).</translation>
    </message>
</context>
<context>
    <name>ovelle::OvelleWindow</name>
    <message>
        <source>Browser Profile Unavailable</source>
        <translation>Profil de navigation indisponible</translation>
    </message>
    <message>
        <source>Virtual Assistant %1</source>
        <translation>Assistant virtuel %1</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>Actualiser</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>New Chat</source>
        <translation>Nouvelle discussion</translation>
    </message>
    <message>
        <source>Ask…</source>
        <translation>Demander…</translation>
    </message>
    <message>
        <source>Open Ovelle</source>
        <translation>Ouvrir Ovelle</translation>
    </message>
    <message>
        <source>Exit Ovelle</source>
        <translation>Quitter Ovelle</translation>
    </message>
    <message>
        <source>Start At Login</source>
        <translation>Lancement à la connexion</translation>
    </message>
    <message>
        <source>Reload the page (F5, Ctrl+R; without the cache: Ctrl+Shift+R)</source>
        <translation>Actualiser la page (F5, Ctrl+R&#xa0;; sans le cache&#xa0;: Ctrl+Maj+R)</translation>
    </message>
    <message>
        <source>Settings (Ctrl+,)</source>
        <translation>Paramètres (Ctrl+,)</translation>
    </message>
    <message>
        <source>Exit Ovelle (Ctrl+Q)</source>
        <translation>Quitter Ovelle (Ctrl+Q)</translation>
    </message>
    <message>
        <source>No saved server is named %1 or has that address.</source>
        <translation>Aucun serveur enregistré ne s&apos;appelle %1 ou n&apos;a cette adresse.</translation>
    </message>
    <message>
        <source>Servers</source>
        <translation>Serveurs</translation>
    </message>
    <message>
        <source>Open WebUI server in use: %1 (%2)</source>
        <translation>Serveur Open WebUI utilisé : %1 (%2)</translation>
    </message>
    <message>
        <source>Remove Server</source>
        <translation>Supprimer le serveur</translation>
    </message>
    <message>
        <source>Remove %1 (%2) from the saved servers?

Its sign-in, cookies, cache, site storage and the certificates you trusted for it are removed too:
</source>
        <translation>Supprimer %1 (%2) des serveurs enregistrés ?

Sa connexion, ses cookies, son cache, le stockage du site et les certificats auxquels vous lui avez fait confiance sont aussi supprimés :
</translation>
    </message>
    <message>
        <source>Key Held by Another Program</source>
        <translation>Touche prise par un autre programme</translation>
    </message>
    <message>
        <source>%1 does not open Ask Open WebUI: another program holds it. Choose another key in Settings, under Ask From Anywhere.</source>
        <translation>%1 n’ouvre pas «&#xa0;Demander à Open WebUI&#xa0;»&#xa0;: un autre programme la tient. Choisissez une autre touche dans les Paramètres, sous «&#xa0;Demander depuis n’importe où&#xa0;».</translation>
    </message>
    <message>
        <source>Open Settings</source>
        <translation>Ouvrir les paramètres</translation>
    </message>
    <message>
        <source>Key Not Active</source>
        <translation>Touche inactive</translation>
    </message>
</context>
<context>
    <name>ovelle::PageMenu</name>
    <message>
        <source>Inspect</source>
        <translation>Inspecter</translation>
    </message>
</context>
<context>
    <name>ovelle::PdfPrintJob</name>
    <message numerus="yes">
        <source>Ovelle stopped waiting for %1: the web engine made no PDF in %n minutes.</source>
        <translation>
            <numerusform>Ovelle a cessé d’attendre %1&#xa0;: le moteur web n’a produit aucun PDF en %n minute.</numerusform>
            <numerusform>Ovelle a cessé d’attendre %1&#xa0;: le moteur web n’a produit aucun PDF en %n minutes.</numerusform>
        </translation>
    </message>
    <message>
        <source>The page stopped before its PDF was made; %1 was not written.</source>
        <translation>La page s’est arrêtée avant que son PDF soit créé&#xa0;; %1 n’a pas été écrit.</translation>
    </message>
    <message>
        <source>The web engine made no PDF of the page; %1 was not written.</source>
        <translation>Le moteur web n’a produit aucun PDF de la page&#xa0;; %1 n’a pas été écrit.</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>Impossible d’écrire %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>Print Failed</source>
        <translation>Échec de l’impression</translation>
    </message>
    <message>
        <source>The page could not be printed to a PDF file.

</source>
        <translation>La page n’a pas pu être imprimée dans un fichier PDF.

</translation>
    </message>
    <message>
        <source>Ovelle could not wait any longer for %1 to be written.</source>
        <translation>Ovelle ne pouvait plus attendre l’écriture de %1.</translation>
    </message>
    <message>
        <source>PDF Saved</source>
        <translation>PDF enregistré</translation>
    </message>
    <message>
        <source>Saved %1</source>
        <translation>Enregistré&#xa0;: %1</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>Afficher dans le dossier</translation>
    </message>
</context>
<context>
    <name>ovelle::PermissionBroker</name>
    <message>
        <source>Open WebUI wants to use your microphone.</source>
        <translation>Open WebUI souhaite utiliser votre microphone.</translation>
    </message>
    <message>
        <source>Open WebUI wants to use your camera.</source>
        <translation>Open WebUI souhaite utiliser votre caméra.</translation>
    </message>
    <message>
        <source>Open WebUI wants to use your camera and microphone.</source>
        <translation>Open WebUI souhaite utiliser votre caméra et votre microphone.</translation>
    </message>
    <message>
        <source>Open WebUI wants to capture your screen.</source>
        <translation>Open WebUI souhaite capturer votre écran.</translation>
    </message>
    <message>
        <source>Open WebUI wants to capture your screen and its sound.</source>
        <translation>Open WebUI souhaite capturer votre écran et son son.</translation>
    </message>
    <message>
        <source>Open WebUI wants to show notifications.</source>
        <translation>Open WebUI souhaite afficher des notifications.</translation>
    </message>
    <message>
        <source>Permission Request</source>
        <translation>Demande d’autorisation</translation>
    </message>
    <message>
        <source>Allow</source>
        <translation>Autoriser</translation>
    </message>
    <message>
        <source>Deny</source>
        <translation>Refuser</translation>
    </message>
</context>
<context>
    <name>ovelle::PortalGlobalKey</name>
    <message>
        <source>The desktop refused a session for the key.</source>
        <translation>L’environnement de bureau a refusé une session pour la touche.</translation>
    </message>
    <message>
        <source>Open Ask Open WebUI</source>
        <translation>Ouvrir «&#xa0;Demander à Open WebUI&#xa0;»</translation>
    </message>
    <message>
        <source>The desktop&apos;s dialog for the key was cancelled.</source>
        <translation>La boîte de dialogue de l’environnement de bureau pour la touche a été annulée.</translation>
    </message>
    <message>
        <source>The desktop refused the key.</source>
        <translation>L’environnement de bureau a refusé la touche.</translation>
    </message>
</context>
<context>
    <name>ovelle::QuickAskKeyPanel</name>
    <message>
        <source>Ask From Anywhere</source>
        <translation>Demander depuis n’importe où</translation>
    </message>
    <message>
        <source>A key that opens the Ask Open WebUI window from any program on this desktop, on the screen with the pointer.</source>
        <translation>Une touche qui ouvre la fenêtre «&#xa0;Demander à Open WebUI&#xa0;» depuis n’importe quel programme de ce bureau, sur l’écran où se trouve le pointeur.</translation>
    </message>
    <message>
        <source>Open Ask Open WebUI with a key</source>
        <translation>Ouvrir «&#xa0;Demander à Open WebUI&#xa0;» avec une touche</translation>
    </message>
    <message>
        <source>Key for Ask Open WebUI</source>
        <translation>Touche pour «&#xa0;Demander à Open WebUI&#xa0;»</translation>
    </message>
    <message>
        <source>Start the question with the text selected in the last minute</source>
        <translation>Commencer la question par le texte sélectionné dans la dernière minute</translation>
    </message>
    <message>
        <source>Press shortcut</source>
        <translation>Appuyez sur un raccourci</translation>
    </message>
</context>
<context>
    <name>ovelle::QuickAskWindow</name>
    <message>
        <source>Ask Open WebUI</source>
        <translation>Demander à Open WebUI</translation>
    </message>
</context>
<context>
    <name>ovelle::ServerAddress</name>
    <message>
        <source>Enter an address, for example http://127.0.0.1:3000/.</source>
        <translation>Saisissez une adresse, par exemple http://127.0.0.1:3000/.</translation>
    </message>
    <message>
        <source>The address is too long: at most %1 characters.</source>
        <translation>L’adresse est trop longue&#xa0;: %1 caractères au plus.</translation>
    </message>
    <message>
        <source>An address cannot contain spaces.</source>
        <translation>Une adresse ne peut pas contenir d’espaces.</translation>
    </message>
    <message>
        <source>Start the address with http:// or https://.</source>
        <translation>Commencez l’adresse par http:// ou https://.</translation>
    </message>
    <message>
        <source>Only http:// and https:// addresses are supported.</source>
        <translation>Seules les adresses http:// et https:// sont prises en charge.</translation>
    </message>
    <message>
        <source>Leave the user name and password out of the address; sign in on the page instead.</source>
        <translation>Retirez le nom d’utilisateur et le mot de passe de l’adresse&#xa0;; connectez-vous plutôt sur la page.</translation>
    </message>
    <message>
        <source>The host name is too long: at most %1 characters.</source>
        <translation>Le nom d’hôte est trop long&#xa0;: %1 caractères au plus.</translation>
    </message>
    <message>
        <source>The port must be a number from 1 to 65535.</source>
        <translation>Le port doit être un nombre de 1 à 65535.</translation>
    </message>
    <message>
        <source>The address needs a host, for example 127.0.0.1.</source>
        <translation>L’adresse doit indiquer un hôte, par exemple 127.0.0.1.</translation>
    </message>
    <message>
        <source>This is not a valid address.</source>
        <translation>Cette adresse n’est pas valide.</translation>
    </message>
    <message>
        <source>The address cannot have a query (?) or a fragment (#).</source>
        <translation>L’adresse ne peut comporter ni requête (?) ni fragment (#).</translation>
    </message>
</context>
<context>
    <name>ovelle::ServerList</name>
    <message>
        <source>Give the server a name, for example Home or Work.</source>
        <translation>Donnez un nom au serveur, par exemple Maison ou Travail.</translation>
    </message>
    <message>
        <source>The name is too long: at most %1 characters.</source>
        <translation>Le nom est trop long : %1 caractères au plus.</translation>
    </message>
    <message>
        <source>A name cannot contain control characters.</source>
        <translation>Un nom ne peut pas contenir de caractères de contrôle.</translation>
    </message>
    <message>
        <source>A server named %1 is already saved.</source>
        <translation>Un serveur nommé %1 est déjà enregistré.</translation>
    </message>
    <message>
        <source>This is not a valid address.</source>
        <translation>Ce n&apos;est pas une adresse valide.</translation>
    </message>
    <message>
        <source>This address is already saved as %1.</source>
        <translation>Cette adresse est déjà enregistrée sous %1.</translation>
    </message>
    <message>
        <source>At most %1 servers can be saved.</source>
        <translation>Au plus %1 serveurs peuvent être enregistrés.</translation>
    </message>
    <message>
        <source>The server in use cannot be removed; choose another one first.</source>
        <translation>Le serveur utilisé ne peut pas être supprimé ; choisissez-en d&apos;abord un autre.</translation>
    </message>
    <message>
        <source>No saved server has this name or address.</source>
        <translation>Aucun serveur enregistré n&apos;a ce nom ou cette adresse.</translation>
    </message>
</context>
<context>
    <name>ovelle::ServerListPanel</name>
    <message>
        <source>Saved servers</source>
        <translation>Serveurs enregistrés</translation>
    </message>
    <message>
        <source>Use</source>
        <translation>Utiliser</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Renommer</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Server name</source>
        <translation>Nom du serveur</translation>
    </message>
    <message>
        <source>Name, for example: Work</source>
        <translation>Nom, par exemple : Travail</translation>
    </message>
    <message>
        <source>Address of the server to add</source>
        <translation>Adresse du serveur à ajouter</translation>
    </message>
    <message>
        <source>For example: %1</source>
        <translation>Par exemple : %1</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Ajouter</translation>
    </message>
    <message>
        <source>%1 — %2</source>
        <translation>%1 — %2</translation>
    </message>
    <message>
        <source>%1 (in use)</source>
        <translation>%1 (utilisé)</translation>
    </message>
    <message>
        <source>Asking %1…</source>
        <translation>Interrogation de %1…</translation>
    </message>
    <message>
        <source>Warning: a server answers at %1, but it is not Open WebUI. Add again to save it anyway.</source>
        <translation>Attention : un serveur répond à %1, mais ce n&apos;est pas Open WebUI. Ajoutez à nouveau pour l&apos;enregistrer quand même.</translation>
    </message>
    <message>
        <source>%1 is saved. Use it to switch to it.</source>
        <translation>%1 est enregistré. « Utiliser » y passe.</translation>
    </message>
    <message>
        <source>Nothing answers there yet.</source>
        <translation>Rien ne répond encore à cette adresse.</translation>
    </message>
    <message>
        <source>Error: %1</source>
        <translation>Erreur : %1</translation>
    </message>
    <message>
        <source>Saved servers: each keeps its own sign-in, browser data and zoom. Use one to switch to it; with two or more, the nav bar and the tray menu switch too. The address below is the one of the server in use.</source>
        <translation>Serveurs enregistrés : chacun garde sa propre connexion, ses données de navigation et son zoom. « Utiliser » y passe ; à partir de deux serveurs, la barre de navigation et le menu de la zone de notification permettent aussi de changer. L&apos;adresse ci-dessous est celle du serveur utilisé.</translation>
    </message>
</context>
<context>
    <name>ovelle::ServerPanel</name>
    <message>
        <source>Server</source>
        <translation>Serveur</translation>
    </message>
    <message>
        <source>The address of the Open WebUI server that Ovelle shows. Open WebUI&apos;s Docker set-up usually publishes it at http://127.0.0.1:3000/; a server on another machine works too.</source>
        <translation>L’adresse du serveur Open WebUI qu’affiche Ovelle. L’installation Docker d’Open WebUI le publie généralement à http://127.0.0.1:3000/&#xa0;; un serveur sur une autre machine convient aussi.</translation>
    </message>
    <message>
        <source>Server address</source>
        <translation>Adresse du serveur</translation>
    </message>
    <message>
        <source>This connection is not encrypted: what you type there, passwords included, crosses the network as it is.</source>
        <translation>Cette connexion n’est pas chiffrée&#xa0;: ce que vous y saisissez, mots de passe compris, traverse le réseau en clair.</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Appliquer</translation>
    </message>
    <message>
        <source>Use Default</source>
        <translation>Utiliser la valeur par défaut</translation>
    </message>
    <message>
        <source>Ovelle now shows Open WebUI at %1.</source>
        <translation>Ovelle affiche désormais Open WebUI à l’adresse %1.</translation>
    </message>
    <message>
        <source>Ovelle now shows Open WebUI at its default address.</source>
        <translation>Ovelle affiche désormais Open WebUI à son adresse par défaut.</translation>
    </message>
    <message>
        <source>Address in use: %1</source>
        <translation>Adresse utilisée&#xa0;: %1</translation>
    </message>
    <message>
        <source>For example: %1</source>
        <translation>Par exemple&#xa0;: %1</translation>
    </message>
    <message>
        <source>Error: %1</source>
        <translation>Erreur&#xa0;: %1</translation>
    </message>
    <message>
        <source>Start Open WebUI with Ovelle</source>
        <translation>Démarrer Open WebUI avec Ovelle</translation>
    </message>
    <message>
        <source>Stop it when Ovelle exits</source>
        <translation>L’arrêter quand Ovelle se ferme</translation>
    </message>
    <message>
        <source>Only for an address on this machine. Ovelle stops only a server that it started itself. A command of your own to start it (never run through a shell):</source>
        <translation>Uniquement pour une adresse sur cet ordinateur. Ovelle n’arrête qu’un serveur qu’il a lui-même démarré. Une commande de votre choix pour le démarrer (jamais exécutée par un shell)&#xa0;:</translation>
    </message>
    <message>
        <source>Command that starts Open WebUI</source>
        <translation>Commande qui démarre Open WebUI</translation>
    </message>
    <message>
        <source>Asking %1…</source>
        <translation>Interrogation de %1…</translation>
    </message>
    <message>
        <source>Nothing answers there yet: Ovelle waits for it.</source>
        <translation>Rien ne répond encore à cette adresse&#xa0;: Ovelle l’attend.</translation>
    </message>
    <message>
        <source>Warning: a server answers at %1, but it is not Open WebUI. Apply again to use it anyway.</source>
        <translation>Attention&#xa0;: un serveur répond à %1, mais ce n’est pas Open WebUI. Appliquez à nouveau pour l’utiliser quand même.</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>Enregistré</translation>
    </message>
    <message>
        <source>The command is saved</source>
        <translation>La commande est enregistrée</translation>
    </message>
    <message>
        <source>The list of trusted certificates could not be saved: %1</source>
        <translation>La liste des certificats approuvés n’a pas pu être enregistrée : %1</translation>
    </message>
</context>
<context>
    <name>ovelle::ServerSwitcher</name>
    <message>
        <source>Servers</source>
        <translation>Serveurs</translation>
    </message>
</context>
<context>
    <name>ovelle::ServerWaiter</name>
    <message numerus="yes">
        <source>%n s since the start</source>
        <translation>
            <numerusform>%n s depuis le démarrage</numerusform>
            <numerusform>%n s depuis le démarrage</numerusform>
        </translation>
    </message>
    <message>
        <source>Starting Open WebUI…</source>
        <translation>Démarrage d’Open WebUI…</translation>
    </message>
    <message>
        <source>Start Again</source>
        <translation>Redémarrer</translation>
    </message>
    <message>
        <source>Show Log</source>
        <translation>Afficher le journal</translation>
    </message>
    <message>
        <source>Open WebUI is installed here, and Ovelle can start it:</source>
        <translation>Open WebUI est installé ici, et Ovelle peut le démarrer&#xa0;:</translation>
    </message>
    <message>
        <source>Start Open WebUI</source>
        <translation>Démarrer Open WebUI</translation>
    </message>
    <message>
        <source>Copy the command</source>
        <translation>Copier la commande</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copier</translation>
    </message>
    <message>
        <source>Stopping Open WebUI…</source>
        <translation>Arrêt d’Open WebUI…</translation>
    </message>
    <message>
        <source>Looking for Open WebUI on this machine…</source>
        <translation>Recherche d’Open WebUI sur cette machine…</translation>
    </message>
    <message>
        <source>The command “%1” could not be started: %2. Change it in Settings → Server.</source>
        <translation>La commande « %1 » n’a pas pu être lancée : %2. Modifiez-la dans Paramètres → Serveur.</translation>
    </message>
    <message>
        <source>Ovelle found no Open WebUI to start on this machine. Install it with pipx (or pip or uv), then start it; once it is installed, Ovelle offers to start it here.</source>
        <translation>Ovelle n’a trouvé aucun Open WebUI à lancer sur cette machine. Installez-le avec pipx (ou pip ou uv), puis lancez-le ; une fois qu’il est installé, Ovelle propose de le lancer ici.</translation>
    </message>
    <message>
        <source>No answer in time from %1; Retry Now asks again.</source>
        <translation>Pas de réponse à temps de %1 ; « Réessayer maintenant » demande à nouveau.</translation>
    </message>
    <message>
        <source>Ovelle runs:</source>
        <translation>Ovelle exécute :</translation>
    </message>
    <message>
        <source>A first start can take minutes; the page loads by itself once Open WebUI answers.</source>
        <translation>Un premier démarrage peut prendre plusieurs minutes ; la page se charge d’elle-même dès qu’Open WebUI répond.</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>Starting Open WebUI</source>
        <translation>Démarrage d’Open WebUI</translation>
    </message>
    <message>
        <source>Open WebUI Did Not Start</source>
        <translation>Open WebUI n’a pas démarré</translation>
    </message>
    <message>
        <source>Open WebUI Is Ready</source>
        <translation>Open WebUI est prêt</translation>
    </message>
    <message>
        <source>Loading %1…</source>
        <translation>Chargement de %1…</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>Copié</translation>
    </message>
</context>
<context>
    <name>ovelle::SessionActions</name>
    <message>
        <source>Browser Profile Unavailable</source>
        <translation>Profil de navigation indisponible</translation>
    </message>
    <message>
        <source>This action cannot be undone.</source>
        <translation>Cette action est irréversible.</translation>
    </message>
    <message>
        <source>Clear Browser Data</source>
        <translation>Effacer les données de navigation</translation>
    </message>
    <message>
        <source>Clear Ovelle&apos;s saved browser profile?

This will remove cookies, saved login/session information, cache, local site storage, and all other data inside:
</source>
        <translation>Effacer le profil de navigation enregistré d’Ovelle&#xa0;?

Cela supprimera les cookies, les informations de connexion et de session enregistrées, le cache, le stockage local des sites et toutes les autres données contenues dans&#xa0;:
</translation>
    </message>
    <message>
        <source>Clear Data</source>
        <translation>Effacer les données</translation>
    </message>
    <message>
        <source>Clear Browser Data Failed</source>
        <translation>Échec de l’effacement des données de navigation</translation>
    </message>
    <message>
        <source>The browser data could not be cleared.

</source>
        <translation>Les données de navigation n’ont pas pu être effacées.

</translation>
    </message>
    <message>
        <source>Browser Data Cleared</source>
        <translation>Données de navigation effacées</translation>
    </message>
    <message>
        <source>The data/web_profile directory has been reset.</source>
        <translation>Le dossier data/web_profile a été réinitialisé.</translation>
    </message>
    <message>
        <source>Reset Ovelle To Default</source>
        <translation>Réinitialiser Ovelle</translation>
    </message>
    <message>
        <source>Reset all Ovelle local data to default?

This will clear the entire data directory, including application settings, theme selection, browser cookies, sessions, cache, site storage, and any other saved data:
</source>
        <translation>Réinitialiser toutes les données locales d’Ovelle&#xa0;?

Cela videra tout le dossier de données, y compris les paramètres de l’application, le choix du thème, les cookies de navigation, les sessions, le cache, le stockage des sites et toutes les autres données enregistrées&#xa0;:
</translation>
    </message>
    <message>
        <source>Reset To Default</source>
        <translation>Réinitialiser</translation>
    </message>
    <message>
        <source>Reset To Default Failed</source>
        <translation>Échec de la réinitialisation</translation>
    </message>
    <message>
        <source>Ovelle could not be reset to its default state.

</source>
        <translation>Ovelle n’a pas pu être remis dans son état par défaut.

</translation>
    </message>
    <message>
        <source>Reset Complete</source>
        <translation>Réinitialisation terminée</translation>
    </message>
    <message>
        <source>Ovelle&apos;s data directory has been reset to its default state.</source>
        <translation>Le dossier de données d’Ovelle a été remis dans son état par défaut.</translation>
    </message>
    <message>
        <source>Clear the saved browser profiles of all %1 servers (%2)?

This will remove every server&apos;s cookies, saved login/session information, cache, local site storage, and all other data inside:
</source>
        <translation>Effacer les profils de navigation enregistrés des %1 serveurs (%2) ?

Cela supprime pour chaque serveur les cookies, les informations de connexion et de session, le cache, le stockage local des sites et toutes les autres données dans :
</translation>
    </message>
    <message>
        <source>The browser profiles of every saved server have been reset.</source>
        <translation>Les profils de navigation de tous les serveurs enregistrés ont été réinitialisés.</translation>
    </message>
    <message>
        <source>Reset all Ovelle local data to default?

This will clear the entire data directory, including application settings, theme selection, all %1 saved servers (%2) with every server&apos;s browser cookies, sessions, cache and site storage, and any other saved data:
</source>
        <translation>Réinitialiser toutes les données locales d&apos;Ovelle ?

Cela vide tout le dossier de données, y compris les réglages de l&apos;application, le choix du thème, les %1 serveurs enregistrés (%2) avec les cookies, sessions, cache et stockage des sites de chaque serveur, et toutes les autres données enregistrées :
</translation>
    </message>
</context>
<context>
    <name>ovelle::SettingsMessages</name>
    <message>
        <source>Settings Not Saved</source>
        <translation>Paramètres non enregistrés</translation>
    </message>
    <message>
        <source>Ovelle could not save its settings.

%1</source>
        <translation>Ovelle n’a pas pu enregistrer ses paramètres.

%1</translation>
    </message>
</context>
<context>
    <name>ovelle::SettingsPage</name>
    <message>
        <source>Settings</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Retour</translation>
    </message>
    <message>
        <source>Back to Open WebUI (Esc)</source>
        <translation>Retour à Open WebUI (Échap)</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>Thème</translation>
    </message>
    <message>
        <source>Themes are detected automatically from assets/css, including nested child-theme folders.</source>
        <translation>Les thèmes sont détectés automatiquement dans assets/css, y compris dans les dossiers imbriqués de thèmes dérivés.</translation>
    </message>
    <message>
        <source>Start At Login</source>
        <translation>Lancement à la connexion</translation>
    </message>
    <message>
        <source>Ovelle starts in the tray when you log in to this desktop, so that it is ready when you are.</source>
        <translation>Ovelle démarre dans la zone de notification quand vous ouvrez une session sur ce bureau, pour être prêt quand vous l’êtes.</translation>
    </message>
    <message>
        <source>Start Ovelle when I log in</source>
        <translation>Lancer Ovelle à l’ouverture de session</translation>
    </message>
    <message>
        <source>Browser Session</source>
        <translation>Session de navigation</translation>
    </message>
    <message>
        <source>Enabled uses Ovelle&apos;s persistent browser profile so Open WebUI login cookies and site storage survive restarts. Disabled switches to a separate off-the-record browser profile that keeps no persistent session data.</source>
        <translation>Activé&#xa0;: Ovelle utilise son profil de navigation persistant, afin que les cookies de connexion et le stockage des sites d’Open WebUI survivent aux redémarrages. Désactivé&#xa0;: Ovelle passe à un profil de navigation privé distinct qui ne conserve aucune donnée de session.</translation>
    </message>
    <message>
        <source>Clear Browser Data removes Ovelle&apos;s saved browser profile only. This includes browser cookies, login/session information, cache, local site storage, and other data stored under data/web_profile. This action cannot be undone.</source>
        <translation>«&#xa0;Effacer les données&#xa0;» supprime uniquement le profil de navigation enregistré d’Ovelle&#xa0;: cookies de navigation, informations de connexion et de session, cache, stockage local des sites et autres données placées dans data/web_profile. Cette action est irréversible.</translation>
    </message>
    <message>
        <source>Clear Data</source>
        <translation>Effacer les données</translation>
    </message>
    <message>
        <source>Reset To Default</source>
        <translation>Réinitialiser</translation>
    </message>
    <message>
        <source>Reset Ovelle to its default local state by clearing the entire data directory. This removes saved application settings, theme selection, browser profile data, cookies, cache, site storage, and any other information stored under data. Ovelle will recreate the required default data after the reset. This action cannot be undone.</source>
        <translation>Remet Ovelle dans son état local par défaut en vidant tout le dossier de données. Cela supprime les paramètres enregistrés, le choix du thème, les données du profil de navigation, les cookies, le cache, le stockage des sites et toutes les autres informations placées dans data. Ovelle recrée ensuite les données par défaut nécessaires. Cette action est irréversible.</translation>
    </message>
    <message>
        <source>Software Update</source>
        <translation>Mise à jour du logiciel</translation>
    </message>
    <message>
        <source>Check %1 for a newer published version of Ovelle. This check only reads the update manifest and does not download, install, or modify application files.</source>
        <translation>Rechercher chez %1 une version publiée plus récente d’Ovelle. Cette vérification lit seulement le manifeste de mise à jour et ne télécharge, n’installe ni ne modifie aucun fichier de l’application.</translation>
    </message>
    <message>
        <source>Installed Version: %1</source>
        <translation>Version installée&#xa0;: %1</translation>
    </message>
    <message>
        <source>Latest Version: Not checked</source>
        <translation>Dernière version&#xa0;: non vérifiée</translation>
    </message>
    <message>
        <source>Release Date: Not checked</source>
        <translation>Date de publication&#xa0;: non vérifiée</translation>
    </message>
    <message>
        <source>Status: Ready to check for updates.</source>
        <translation>État&#xa0;: prêt à rechercher des mises à jour.</translation>
    </message>
    <message>
        <source>Release Notes: Not checked</source>
        <translation>Notes de version&#xa0;: non vérifiées</translation>
    </message>
    <message>
        <source>Check For Updates</source>
        <translation>Rechercher des mises à jour</translation>
    </message>
    <message>
        <source>Install Update</source>
        <translation>Installer la mise à jour</translation>
    </message>
    <message>
        <source>Ovelle Website &amp; Documentation</source>
        <translation>Site web et documentation d’Ovelle</translation>
    </message>
    <message>
        <source>Visit the official Ovelle website for the User Guide, release information, downloads, model setup, and project documentation.</source>
        <translation>Le site officiel d’Ovelle propose le guide de l’utilisateur, les informations de version, les téléchargements, la configuration des modèles et la documentation du projet.</translation>
    </message>
    <message>
        <source>Ovelle %1 AI Assistant | %2</source>
        <translation>Ovelle %1 Assistant IA | %2</translation>
    </message>
    <message>
        <source>A dark, focused desktop AI environment designed for conversation, research, writing, analysis and everyday assisted workflows.</source>
        <translation>Un environnement d’IA de bureau sombre et épuré, conçu pour la conversation, la recherche, l’écriture, l’analyse et le travail assisté au quotidien.</translation>
    </message>
    <message>
        <source>Open Project  →</source>
        <translation>Ouvrir le projet  →</translation>
    </message>
    <message>
        <source>Persistent session storage: Enabled</source>
        <translation>Stockage persistant des sessions&#xa0;: activé</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>Désactiver</translation>
    </message>
    <message>
        <source>Disable persistent session storage</source>
        <translation>Désactiver le stockage persistant des sessions</translation>
    </message>
    <message>
        <source>Profile: %1</source>
        <translation>Profil&#xa0;: %1</translation>
    </message>
    <message>
        <source>Persistent session storage: Disabled</source>
        <translation>Stockage persistant des sessions&#xa0;: désactivé</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Activer</translation>
    </message>
    <message>
        <source>Enable persistent session storage</source>
        <translation>Activer le stockage persistant des sessions</translation>
    </message>
    <message>
        <source>Profile: Off-the-record / memory only</source>
        <translation>Profil&#xa0;: privé / en mémoire seulement</translation>
    </message>
    <message>
        <source>Checking...</source>
        <translation>Vérification…</translation>
    </message>
    <message>
        <source>Latest Version: Checking...</source>
        <translation>Dernière version&#xa0;: vérification…</translation>
    </message>
    <message>
        <source>Release Date: Checking...</source>
        <translation>Date de publication&#xa0;: vérification…</translation>
    </message>
    <message>
        <source>Status: Contacting update server...</source>
        <translation>État&#xa0;: connexion au serveur de mises à jour…</translation>
    </message>
    <message>
        <source>Release Notes: Checking...</source>
        <translation>Notes de version&#xa0;: vérification…</translation>
    </message>
    <message>
        <source>Latest Version: Unavailable</source>
        <translation>Dernière version&#xa0;: indisponible</translation>
    </message>
    <message>
        <source>Release Date: Unavailable</source>
        <translation>Date de publication&#xa0;: indisponible</translation>
    </message>
    <message>
        <source>Status: Update check failed. %1</source>
        <translation>État&#xa0;: échec de la recherche de mises à jour. %1</translation>
    </message>
    <message>
        <source>Release Notes: Unavailable</source>
        <translation>Notes de version&#xa0;: indisponibles</translation>
    </message>
    <message>
        <source>Latest Version: %1</source>
        <translation>Dernière version&#xa0;: %1</translation>
    </message>
    <message>
        <source>Release Date: %1</source>
        <translation>Date de publication&#xa0;: %1</translation>
    </message>
    <message>
        <source>Not provided</source>
        <translation>non indiquée</translation>
    </message>
    <message>
        <source>Status: Update available. Ovelle %1 is newer than the installed %2.</source>
        <translation>État&#xa0;: mise à jour disponible. Ovelle %1 est plus récent que la version %2 installée.</translation>
    </message>
    <message>
        <source>Status: This installed version is newer than the currently published release.</source>
        <translation>État&#xa0;: cette version installée est plus récente que la version publiée actuellement.</translation>
    </message>
    <message>
        <source>Status: Ovelle is up to date.</source>
        <translation>État&#xa0;: Ovelle est à jour.</translation>
    </message>
    <message>
        <source>Release Notes: %1</source>
        <translation>Notes de version&#xa0;: %1</translation>
    </message>
    <message>
        <source>No release notes provided.</source>
        <translation>Aucune note de version fournie.</translation>
    </message>
    <message>
        <source>Themes of your own go in %1 and are listed after these.</source>
        <translation>Vos propres thèmes se placent dans %1 et sont listés après ceux-ci.</translation>
    </message>
</context>
<context>
    <name>ovelle::SettingsStore</name>
    <message>
        <source>Cannot create the data directory %1: %2</source>
        <translation>Impossible de créer le dossier de données %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>Impossible d’écrire %1&#xa0;: %2</translation>
    </message>
</context>
<context>
    <name>ovelle::SingleInstance</name>
    <message>
        <source>Ovelle is already running but does not respond.</source>
        <translation>Ovelle est déjà lancé mais ne répond pas.</translation>
    </message>
</context>
<context>
    <name>ovelle::SpellCheck</name>
    <message>
        <source>en</source>
        <comment>the language of these texts, as its code</comment>
        <translation>fr</translation>
    </message>
</context>
<context>
    <name>ovelle::SpellCheckPanel</name>
    <message>
        <source>Spell Check</source>
        <translation>Vérification orthographique</translation>
    </message>
    <message>
        <source>Check spelling while I type</source>
        <translation>Vérifier l’orthographe pendant la saisie</translation>
    </message>
    <message>
        <source>Spell check languages</source>
        <translation>Langues de la vérification orthographique</translation>
    </message>
    <message>
        <source>No spelling dictionaries are installed with Ovelle.</source>
        <translation>Aucun dictionnaire orthographique n’est installé avec Ovelle.</translation>
    </message>
    <message>
        <source>No dictionary is installed with Ovelle for: %1. Words in it are not checked.</source>
        <translation>Aucun dictionnaire n’est installé avec Ovelle pour&#xa0;: %1. Ses mots ne sont pas vérifiés.</translation>
    </message>
    <message>
        <source>Misspelt words in what you type are underlined; right-click one for suggestions. The languages follow Ovelle&apos;s, with English, unless you choose them here.</source>
        <translation>Les mots mal orthographiés de votre saisie sont soulignés&#xa0;; un clic droit sur l’un d’eux propose des corrections. Les langues suivent celle d’Ovelle, avec l’anglais, sauf si vous les choisissez ici.</translation>
    </message>
</context>
<context>
    <name>ovelle::StartAtLogin</name>
    <message>
        <source>%1 is not Ovelle&apos;s own; it was left as it is.</source>
        <translation>%1 n’appartient pas à Ovelle&#xa0;; il a été laissé tel quel.</translation>
    </message>
    <message>
        <source>The folder %1 cannot be made.</source>
        <translation>Impossible de créer le dossier %1.</translation>
    </message>
    <message>
        <source>Ovelle could not set itself to start when you log in.

%1</source>
        <translation>Ovelle n’a pas pu activer son lancement à l’ouverture de session.

%1</translation>
    </message>
    <message>
        <source>Ovelle could not stop starting when you log in.

%1</source>
        <translation>Ovelle n’a pas pu désactiver son lancement à l’ouverture de session.

%1</translation>
    </message>
</context>
<context>
    <name>ovelle::ThemeSwitcher</name>
    <message>
        <source>Web pages take this theme&apos;s light or dark colours at the next start.</source>
        <translation>Les pages web prennent les couleurs claires ou sombres de ce thème au prochain démarrage.</translation>
    </message>
</context>
<context>
    <name>ovelle::TrustedCertificateList</name>
    <message>
        <source>Certificate Not Trusted</source>
        <translation>Certificat non approuvé</translation>
    </message>
    <message>
        <source>Trust This Certificate</source>
        <translation>Faire confiance à ce certificat</translation>
    </message>
    <message>
        <source>Trusted certificates</source>
        <translation>Certificats approuvés</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Retirer</translation>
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
        <translation>Erreur inattendue lors de la recherche de mises à jour&#xa0;: </translation>
    </message>
    <message>
        <source>Unexpected update check error: unknown failure</source>
        <translation>Erreur inattendue lors de la recherche de mises à jour&#xa0;: cause inconnue</translation>
    </message>
    <message>
        <source>Cannot start the update check: %1</source>
        <translation>Impossible de lancer la recherche de mises à jour&#xa0;: %1</translation>
    </message>
</context>
<context>
    <name>ovelle::WaitingPage</name>
    <message>
        <source>%1 %2 answers at %3</source>
        <translation>%1 %2 répond à l’adresse %3</translation>
    </message>
    <message>
        <source>Use This Address</source>
        <translation>Utiliser cette adresse</translation>
    </message>
    <message>
        <source>Waiting for Open WebUI</source>
        <translation>En attente d’Open WebUI</translation>
    </message>
    <message>
        <source>en</source>
        <comment>the HTML lang of the waiting page: this language&apos;s code</comment>
        <translation>fr</translation>
    </message>
    <message>
        <source>Nothing answers at %1 yet. Ovelle connects as soon as the server is up.</source>
        <translation>Rien ne répond encore à l’adresse %1. Ovelle se connecte dès que le serveur est prêt.</translation>
    </message>
    <message>
        <source>Retry Now</source>
        <translation>Réessayer maintenant</translation>
    </message>
    <message>
        <source>You can change the address in Settings → Server.</source>
        <translation>Vous pouvez changer l’adresse dans Paramètres → Serveur.</translation>
    </message>
    <message>
        <source>Waiting for %1 (Open WebUI)</source>
        <translation>En attente de %1 (Open WebUI)</translation>
    </message>
</context>
<context>
    <name>ovelle::X11GlobalKey</name>
    <message>
        <source>There is no X display to hold it on.</source>
        <translation>Il n’y a pas d’écran X sur lequel la réserver.</translation>
    </message>
    <message>
        <source>The X server refused the key (error %1).</source>
        <translation>Le serveur X a refusé la touche (erreur %1).</translation>
    </message>
</context>
</TS>
