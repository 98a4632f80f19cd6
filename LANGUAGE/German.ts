<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>BrokerConnectionTools</name>
    <message>
        <source>cannot be read</source>
        <translation>kann nicht gelesen werden</translation>
    </message>
</context>
<context>
    <name>CanopenTables</name>
    <message>
        <source>%1: section %2, row %3</source>
        <translation>%1: Abschnitt %2, Zeile %3</translation>
    </message>
    <message>
        <source>%1: the attribute %2 is missing</source>
        <translation>%1: Das Attribut %2 fehlt</translation>
    </message>
    <message>
        <source>%1: the attribute %2 holds &quot;%3&quot;, which is not a number%4</source>
        <translation>%1: Das Attribut %2 enthält „%3“, das ist keine Zahl%4</translation>
    </message>
    <message>
        <source>%1: the section %2 is missing</source>
        <translation>%1: Der Abschnitt %2 fehlt</translation>
    </message>
    <message>
        <source>The CANopen tables do not fit into the table image at 0x%1</source>
        <translation>Die CANopen-Tabellen passen ab 0x%1 nicht in das Tabellenabbild</translation>
    </message>
</context>
<context>
    <name>CellBlock</name>
    <message>
        <source>Nothing was pasted: row %1 of the copied cells would land on row %2, past the last row %3.</source>
        <translation>Nichts wurde eingefügt: Zeile %1 der kopierten Zellen käme auf Zeile %2, hinter die letzte Zeile %3.</translation>
    </message>
    <message>
        <source>Nothing was pasted: column %1 of the copied cells would land past the last column &quot;%2&quot;.</source>
        <translation>Nichts wurde eingefügt: Spalte %1 der kopierten Zellen käme hinter die letzte Spalte „%2“.</translation>
    </message>
    <message>
        <source>Nothing was pasted: the check box in row %1, column &quot;%2&quot; cannot hold &quot;%3&quot;; it takes Y, N or nothing.</source>
        <translation>Nichts wurde eingefügt: Das Kontrollkästchen in Zeile %1, Spalte „%2“ kann „%3“ nicht aufnehmen; es nimmt nur Y, N oder nichts.</translation>
    </message>
    <message>
        <source>Nothing was pasted: the cell in row %1, column &quot;%2&quot; would get %3, which no table cell can hold.</source>
        <translation>Nichts wurde eingefügt: Die Zelle in Zeile %1, Spalte „%2“ bekäme %3, das keine Tabellenzelle aufnehmen kann.</translation>
    </message>
    <message>
        <source>Nothing was pasted: the list in row %1, column &quot;%2&quot; cannot hold &quot;%3&quot;.</source>
        <translation>Nichts wurde eingefügt: Die Auswahlliste in Zeile %1, Spalte „%2“ kann „%3“ nicht aufnehmen.</translation>
    </message>
</context>
<context>
    <name>CellCharacters</name>
    <message>
        <source>the control character U+%1</source>
        <translation>das Steuerzeichen U+%1</translation>
    </message>
    <message>
        <source>the character U+%1</source>
        <translation>das Zeichen U+%1</translation>
    </message>
</context>
<context>
    <name>CellNumber</name>
    <message>
        <source> (a number may have blanks before and after it, not inside)</source>
        <translation> (eine Zahl darf Leerzeichen davor und danach haben, aber nicht darin)</translation>
    </message>
</context>
<context>
    <name>CertificateCheck</name>
    <message>
        <source>missing from the Certificates folder</source>
        <translation>fehlt im Ordner Certificates</translation>
    </message>
    <message>
        <source>binary DER: convert it to PEM</source>
        <translation>binäres DER: bitte in PEM umwandeln</translation>
    </message>
    <message>
        <source>no private key in the file</source>
        <translation>kein privater Schlüssel in der Datei</translation>
    </message>
    <message>
        <source>no certificate in the file</source>
        <translation>kein Zertifikat in der Datei</translation>
    </message>
    <message>
        <source>no file chosen</source>
        <translation>keine Datei gewählt</translation>
    </message>
    <message>
        <source>encrypted: the password is missing</source>
        <translation>verschlüsselt: das Passwort fehlt</translation>
    </message>
    <message>
        <source>does not open with the password</source>
        <translation>lässt sich mit dem Passwort nicht öffnen</translation>
    </message>
    <message>
        <source>no readable certificate in the file</source>
        <translation>kein lesbares Zertifikat in der Datei</translation>
    </message>
    <message>
        <source>%1 is not in the Certificates folder (%2): the gateway would receive the file name instead of its content.</source>
        <translation>%1 liegt nicht im Ordner Certificates (%2): Das Gateway würde den Dateinamen statt des Inhalts erhalten.</translation>
    </message>
    <message>
        <source>%1 is binary DER, but the gateway reads keys as PEM text, so it would arrive damaged. Convert it to PEM, for example with: %2, and choose the .pem file.</source>
        <translation>%1 ist binäres DER, das Gateway liest Schlüssel aber als PEM-Text, daher käme er beschädigt an. Wandeln Sie ihn in PEM um, zum Beispiel mit: %2, und wählen Sie die .pem-Datei.</translation>
    </message>
    <message>
        <source>%1 is binary DER, but the gateway reads certificates as PEM text, so it would arrive damaged. Convert it to PEM, for example with: %2, and choose the .pem file.</source>
        <translation>%1 ist binäres DER, das Gateway liest Zertifikate aber als PEM-Text, daher käme es beschädigt an. Wandeln Sie es in PEM um, zum Beispiel mit: %2, und wählen Sie die .pem-Datei.</translation>
    </message>
    <message>
        <source>%1 holds no PEM private key.</source>
        <translation>%1 enthält keinen privaten Schlüssel im PEM-Format.</translation>
    </message>
    <message>
        <source>%1 holds no PEM certificate.</source>
        <translation>%1 enthält kein Zertifikat im PEM-Format.</translation>
    </message>
    <message>
        <source>Subject: %1</source>
        <translation>Inhaber: %1</translation>
    </message>
    <message>
        <source>Issuer: %1</source>
        <translation>Aussteller: %1</translation>
    </message>
    <message>
        <source>Valid from %1 until %2</source>
        <translation>Gültig von %1 bis %2</translation>
    </message>
    <message>
        <source>The file holds %1 certificates; the first one is described.</source>
        <translation>Die Datei enthält %1 Zertifikate; beschrieben ist das erste.</translation>
    </message>
    <message>
        <source>Expired on %1.</source>
        <translation>Abgelaufen am %1.</translation>
    </message>
    <message>
        <source>expired %1</source>
        <translation>abgelaufen %1</translation>
    </message>
    <message>
        <source>Not yet valid: valid from %1.</source>
        <translation>Noch nicht gültig: gültig ab %1.</translation>
    </message>
    <message>
        <source>not yet valid (from %1)</source>
        <translation>noch nicht gültig (ab %1)</translation>
    </message>
    <message>
        <source>Expires soon, on %1.</source>
        <translation>Läuft bald ab, am %1.</translation>
    </message>
    <message>
        <source>valid until %1</source>
        <translation>gültig bis %1</translation>
    </message>
    <message>
        <source>%1 is damaged: PEM block %2 of %3 %4.</source>
        <translation>%1 ist beschädigt: PEM-Block %2 von %3 %4.</translation>
    </message>
    <message>
        <source>damaged: PEM block %1 of %2 %3</source>
        <translation>beschädigt: PEM-Block %1 von %2 %3</translation>
    </message>
    <message>
        <source>opens with the password</source>
        <translation>lässt sich mit dem Passwort öffnen</translation>
    </message>
    <message>
        <source>private key, not encrypted</source>
        <translation>privater Schlüssel, nicht verschlüsselt</translation>
    </message>
    <message>
        <source>Opens with the Client Key Password.</source>
        <translation>Lässt sich mit dem Passwort des Client-Schlüssels öffnen.</translation>
    </message>
    <message>
        <source>Not encrypted: no password needed.</source>
        <translation>Nicht verschlüsselt: kein Passwort nötig.</translation>
    </message>
    <message>
        <source>%1 holds no private key that can be read (%2).</source>
        <translation>%1 enthält keinen lesbaren privaten Schlüssel (%2).</translation>
    </message>
    <message>
        <source>The key is encrypted and no Client Key Password is set.</source>
        <translation>Der Schlüssel ist verschlüsselt, und es ist kein Passwort des Client-Schlüssels eingetragen.</translation>
    </message>
    <message>
        <source>The key does not open with the Client Key Password (%1).</source>
        <translation>Der Schlüssel lässt sich mit dem Passwort des Client-Schlüssels nicht öffnen (%1).</translation>
    </message>
    <message>
        <source>%1 holds no PEM certificate that can be read.</source>
        <translation>%1 enthält kein lesbares PEM-Zertifikat.</translation>
    </message>
    <message>
        <source>Belongs to the client certificate.</source>
        <translation>Gehört zum Client-Zertifikat.</translation>
    </message>
    <message>
        <source>, matches the client certificate</source>
        <translation>, passt zum Client-Zertifikat</translation>
    </message>
    <message>
        <source>The key does not belong to the client certificate %1.</source>
        <translation>Der Schlüssel gehört nicht zum Client-Zertifikat %1.</translation>
    </message>
    <message>
        <source>does not belong to the client certificate</source>
        <translation>gehört nicht zum Client-Zertifikat</translation>
    </message>
    <message>
        <source>Verifies against the CA certificate %1.</source>
        <translation>Erfolgreich gegen das CA-Zertifikat %1 geprüft.</translation>
    </message>
    <message>
        <source>Does not verify against the CA certificate %1: %2.</source>
        <translation>Die Prüfung gegen das CA-Zertifikat %1 schlägt fehl: %2.</translation>
    </message>
    <message>
        <source>A certificate authority: the broker&apos;s own certificate must be issued by it; its names are checked by the connection test.</source>
        <translation>Eine Zertifizierungsstelle: Das eigene Zertifikat des Brokers muss von ihr ausgestellt sein; seine Namen prüft der Verbindungstest.</translation>
    </message>
    <message>
        <source>Made out to the broker host %1.</source>
        <translation>Ausgestellt auf den Broker-Host %1.</translation>
    </message>
    <message>
        <source>The broker host %1 is not among the certificate&apos;s names (%2).</source>
        <translation>Der Broker-Host %1 ist nicht unter den Namen des Zertifikats (%2).</translation>
    </message>
</context>
<context>
    <name>ConnectionTest</name>
    <message>
        <source>Name lookup</source>
        <translation>Namensauflösung</translation>
    </message>
    <message>
        <source>TCP connect</source>
        <translation>TCP-Verbindungsaufbau</translation>
    </message>
    <message>
        <source>TLS handshake</source>
        <translation>TLS-Handshake</translation>
    </message>
    <message>
        <source>The name %1 is not known (or has no IPv4 address): check the Server URL and the DNS servers.</source>
        <translation>Der Name %1 ist nicht bekannt (oder hat keine IPv4-Adresse): Prüfen Sie die Server-URL und die DNS-Server.</translation>
    </message>
    <message>
        <source>No name server could answer for %1: check the network and the DNS servers.</source>
        <translation>Kein Nameserver konnte für %1 antworten: Prüfen Sie das Netzwerk und die DNS-Server.</translation>
    </message>
    <message>
        <source>The name %1 could not be looked up.</source>
        <translation>Der Name %1 konnte nicht aufgelöst werden.</translation>
    </message>
    <message>
        <source>%1 port %2</source>
        <translation>%1 Port %2</translation>
    </message>
    <message>
        <source>Nothing accepts connections on %1: the broker is not running there, or the Server Port is wrong.</source>
        <translation>Auf %1 nimmt niemand Verbindungen an: Dort läuft kein Broker, oder der Server-Port ist falsch.</translation>
    </message>
    <message>
        <source>%1 cannot be reached from this computer: check the address and the network route.</source>
        <translation>%1 ist von diesem Rechner aus nicht erreichbar: Prüfen Sie die Adresse und die Netzwerkroute.</translation>
    </message>
    <message>
        <source>%1 did not answer: a firewall may drop the connection.</source>
        <translation>%1 hat nicht geantwortet: Möglicherweise verwirft eine Firewall die Verbindung.</translation>
    </message>
    <message>
        <source>The connection to %1 failed.</source>
        <translation>Die Verbindung zu %1 ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>The broker does not accept MQTT 3.1.1, the version the gateway speaks.</source>
        <translation>Der Broker akzeptiert MQTT 3.1.1 nicht, die Version, die das Gateway spricht.</translation>
    </message>
    <message>
        <source>The broker refused the Client ID (identifier rejected): it may be too long, hold characters the broker refuses, or be empty without Clean Session.</source>
        <translation>Der Broker hat die Client-ID abgelehnt (identifier rejected): Sie ist vielleicht zu lang, enthält Zeichen, die der Broker ablehnt, oder ist leer ohne Clean Session.</translation>
    </message>
    <message>
        <source>The broker is up but its MQTT service is unavailable (server unavailable).</source>
        <translation>Der Broker läuft, aber sein MQTT-Dienst ist nicht verfügbar (server unavailable).</translation>
    </message>
    <message>
        <source>The broker refused the Username or Password (bad user name or password).</source>
        <translation>Der Broker hat Benutzername oder Passwort abgelehnt (bad user name or password).</translation>
    </message>
    <message>
        <source>The broker does not authorise this client (not authorised): check the Username and Password, the client certificate and the broker&apos;s access rules.</source>
        <translation>Der Broker lässt diesen Client nicht zu (not authorised): Prüfen Sie Benutzername und Passwort, das Client-Zertifikat und die Zugriffsregeln des Brokers.</translation>
    </message>
    <message>
        <source>The broker refused the connection with the unknown code %1.</source>
        <translation>Der Broker hat die Verbindung mit dem unbekannten Code %1 abgelehnt.</translation>
    </message>
    <message>
        <source>valid from %1 until %2</source>
        <translation>gültig von %1 bis %2</translation>
    </message>
    <message>
        <source>No server certificate is chosen.</source>
        <translation>Es ist kein Server-Zertifikat gewählt.</translation>
    </message>
    <message>
        <source>The server certificate %1 is not in the Certificates folder.</source>
        <translation>Das Server-Zertifikat %1 liegt nicht im Ordner Certificates.</translation>
    </message>
    <message>
        <source>The server certificate %1 holds no readable PEM text (see the certificate check).</source>
        <translation>Das Server-Zertifikat %1 enthält keinen lesbaren PEM-Text (siehe Zertifikatsprüfung).</translation>
    </message>
    <message>
        <source>No client certificate is chosen.</source>
        <translation>Es ist kein Client-Zertifikat gewählt.</translation>
    </message>
    <message>
        <source>The client certificate %1 is not in the Certificates folder.</source>
        <translation>Das Client-Zertifikat %1 liegt nicht im Ordner Certificates.</translation>
    </message>
    <message>
        <source>The client certificate %1 holds no readable PEM text (see the certificate check).</source>
        <translation>Das Client-Zertifikat %1 enthält keinen lesbaren PEM-Text (siehe Zertifikatsprüfung).</translation>
    </message>
    <message>
        <source>No client key is chosen.</source>
        <translation>Es ist kein Client-Schlüssel gewählt.</translation>
    </message>
    <message>
        <source>The client key %1 is not in the Certificates folder.</source>
        <translation>Der Client-Schlüssel %1 liegt nicht im Ordner Certificates.</translation>
    </message>
    <message>
        <source>The client key %1 holds no readable PEM text (see the certificate check).</source>
        <translation>Der Client-Schlüssel %1 enthält keinen lesbaren PEM-Text (siehe Zertifikatsprüfung).</translation>
    </message>
    <message>
        <source>Server Authentication is on, but there is nothing to verify the broker with. </source>
        <translation>Die Server-Authentifizierung ist eingeschaltet, aber es gibt nichts, womit der Broker geprüft werden kann. </translation>
    </message>
    <message>
        <source>The client key %1 is encrypted and no Client Key Password is set.</source>
        <translation>Der Client-Schlüssel %1 ist verschlüsselt, und es ist kein Passwort des Client-Schlüssels eingetragen.</translation>
    </message>
    <message>
        <source>The client key %1 does not open with the Client Key Password.</source>
        <translation>Der Client-Schlüssel %1 lässt sich mit dem Passwort des Client-Schlüssels nicht öffnen.</translation>
    </message>
    <message>
        <source>The client key %1 does not belong to the client certificate %2.</source>
        <translation>Der Client-Schlüssel %1 gehört nicht zum Client-Zertifikat %2.</translation>
    </message>
    <message>
        <source>The broker&apos;s certificate (%1)</source>
        <translation>Das Zertifikat des Brokers (%1)</translation>
    </message>
    <message>
        <source>A certificate of the broker&apos;s chain (%1)</source>
        <translation>Ein Zertifikat aus der Kette des Brokers (%1)</translation>
    </message>
    <message>
        <source>%1 has expired (%2): the broker must renew it.</source>
        <translation>%1 ist abgelaufen (%2): Der Broker muss es erneuern.</translation>
    </message>
    <message>
        <source>%1 is not valid yet (%2): check the clocks.</source>
        <translation>%1 ist noch nicht gültig (%2): Prüfen Sie die Uhren.</translation>
    </message>
    <message>
        <source>The broker&apos;s certificate chain ends in the authority %1, which is neither the configured server certificate nor the CA: the project has the wrong certificate for this broker.</source>
        <translation>Die Zertifikatskette des Brokers endet bei der Zertifizierungsstelle %1, die weder das eingestellte Server-Zertifikat noch die CA ist: Das Projekt hat das falsche Zertifikat für diesen Broker.</translation>
    </message>
    <message>
        <source>%1, issued by %2, is not signed by the configured server certificate or CA: the project has the wrong certificate for this broker.</source>
        <translation>%1, ausgestellt von %2, ist weder vom eingestellten Server-Zertifikat noch von der CA signiert: Das Projekt hat das falsche Zertifikat für diesen Broker.</translation>
    </message>
    <message>
        <source>%1 does not verify: %2.</source>
        <translation>%1 lässt sich nicht prüfen: %2.</translation>
    </message>
    <message>
        <source>The broker wants a client certificate that was not offered: tick Client Authentication and choose the client certificate and key (TLS alert %1).</source>
        <translation>Der Broker verlangt ein Client-Zertifikat, das nicht angeboten wurde: Aktivieren Sie die Client-Authentifizierung und wählen Sie Client-Zertifikat und Schlüssel (TLS-Alert %1).</translation>
    </message>
    <message>
        <source>The broker refused the client certificate: it was not issued by an authority the broker trusts (TLS alert %1).</source>
        <translation>Der Broker hat das Client-Zertifikat abgelehnt: Es wurde nicht von einer Zertifizierungsstelle ausgestellt, der der Broker vertraut (TLS-Alert %1).</translation>
    </message>
    <message>
        <source>The broker refused the client certificate as expired (TLS alert %1).</source>
        <translation>Der Broker hat das Client-Zertifikat als abgelaufen abgelehnt (TLS-Alert %1).</translation>
    </message>
    <message>
        <source>The broker and this client share no TLS version (TLS alert %1).</source>
        <translation>Broker und dieser Client haben keine gemeinsame TLS-Version (TLS-Alert %1).</translation>
    </message>
    <message>
        <source>The broker ended the TLS session (TLS alert %1).</source>
        <translation>Der Broker hat die TLS-Sitzung beendet (TLS-Alert %1).</translation>
    </message>
    <message>
        <source>an %1</source>
        <translation>ein %1</translation>
    </message>
    <message>
        <source>a %1</source>
        <translation>ein %1</translation>
    </message>
    <message>
        <source>1 byte</source>
        <translation>1 Byte</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 Bytes</translation>
    </message>
    <message>
        <source>       (library: %1)</source>
        <translation>       (Bibliothek: %1)</translation>
    </message>
    <message>
        <source>not run</source>
        <translation>nicht ausgeführt</translation>
    </message>
    <message>
        <source>cancelled</source>
        <translation>abgebrochen</translation>
    </message>
    <message>
        <source>timed out</source>
        <translation>Zeit überschritten</translation>
    </message>
    <message>
        <source>%1 within the time limit of %2 s.</source>
        <translation>%1 (Zeitlimit von %2 s erreicht).</translation>
    </message>
    <message>
        <source>no broker address</source>
        <translation>keine Broker-Adresse</translation>
    </message>
    <message>
        <source>The Server URL is empty.</source>
        <translation>Die Server-URL ist leer.</translation>
    </message>
    <message>
        <source>%1 is an address: nothing to look up</source>
        <translation>%1 ist eine Adresse: nichts aufzulösen</translation>
    </message>
    <message>
        <source>No name server answered for %1</source>
        <translation>Kein Nameserver hat für %1 geantwortet</translation>
    </message>
    <message>
        <source>%1 not found</source>
        <translation>%1 nicht gefunden</translation>
    </message>
    <message>
        <source>%1 is %2</source>
        <translation>%1 ist %2</translation>
    </message>
    <message>
        <source> Here the Client ID is empty and Clean Session is off.</source>
        <translation> Hier ist die Client-ID leer und Clean Session ausgeschaltet.</translation>
    </message>
    <message>
        <source>not started</source>
        <translation>nicht gestartet</translation>
    </message>
    <message>
        <source>The MQTT library could not start a client.</source>
        <translation>Die MQTT-Bibliothek konnte keinen Client starten.</translation>
    </message>
    <message>
        <source>A Password without a Username cannot be sent with MQTT 3.1.1 (%1).</source>
        <translation>Ein Passwort ohne Benutzername kann mit MQTT 3.1.1 nicht gesendet werden (%1).</translation>
    </message>
    <message>
        <source>The will (topic &quot;%1&quot;, QoS %2) cannot be sent: a will topic must be a plain topic without + or #, and the QoS 0, 1 or 2 (%3).</source>
        <translation>Die Will-Nachricht (Topic „%1“, QoS %2) kann nicht gesendet werden: Ein Will-Topic muss ein einfaches Topic ohne + oder # sein und die QoS 0, 1 oder 2 (%3).</translation>
    </message>
    <message>
        <source>connected to %1:%2</source>
        <translation>verbunden mit %1:%2</translation>
    </message>
    <message>
        <source>no connection</source>
        <translation>keine Verbindung</translation>
    </message>
    <message>
        <source>The connection could not be started.</source>
        <translation>Die Verbindung konnte nicht aufgebaut werden.</translation>
    </message>
    <message>
        <source>The TCP connection to %1 port %2 was not made</source>
        <translation>Die TCP-Verbindung zu %1 Port %2 kam nicht zustande</translation>
    </message>
    <message>
        <source>no connection to %1:%2</source>
        <translation>keine Verbindung zu %1:%2</translation>
    </message>
    <message>
        <source>TLS is off: plain TCP</source>
        <translation>TLS ist ausgeschaltet: einfaches TCP</translation>
    </message>
    <message>
        <source>The broker did not complete the TLS handshake (is TLS enabled on this port?)</source>
        <translation>Der Broker hat den TLS-Handshake nicht abgeschlossen (ist TLS an diesem Port eingeschaltet?)</translation>
    </message>
    <message>
        <source>The broker closed the connection during the TLS handshake: the port may not speak TLS, or the broker refuses this client&apos;s TLS settings.</source>
        <translation>Der Broker hat die Verbindung während des TLS-Handshakes geschlossen: Der Port spricht vielleicht kein TLS, oder der Broker lehnt die TLS-Einstellungen dieses Clients ab.</translation>
    </message>
    <message>
        <source>refused</source>
        <translation>abgelehnt</translation>
    </message>
    <message>
        <source>Broker certificate: %1, issued by %2</source>
        <translation>Broker-Zertifikat: %1, ausgestellt von %2</translation>
    </message>
    <message>
        <source>Broker certificate verified against the project&apos;s certificate.</source>
        <translation>Broker-Zertifikat gegen das Zertifikat des Projekts geprüft.</translation>
    </message>
    <message>
        <source>Broker certificate not verified: Server Authentication is off.</source>
        <translation>Broker-Zertifikat nicht geprüft: Die Server-Authentifizierung ist ausgeschaltet.</translation>
    </message>
    <message>
        <source>Client certificate %1 offered.</source>
        <translation>Client-Zertifikat %1 angeboten.</translation>
    </message>
    <message>
        <source>The broker&apos;s certificate is not made out to %1 (its names: %2); a gateway that checks names would refuse it.</source>
        <translation>Das Zertifikat des Brokers ist nicht auf %1 ausgestellt (seine Namen: %2); ein Gateway, das die Namen prüft, würde es ablehnen.</translation>
    </message>
    <message>
        <source>not sent</source>
        <translation>nicht gesendet</translation>
    </message>
    <message>
        <source>The broker accepted the connection but sent no CONNACK (is this an MQTT port, and does it expect TLS?)</source>
        <translation>Der Broker hat die Verbindung angenommen, aber kein CONNACK gesendet (ist das ein MQTT-Port, und erwartet er TLS?)</translation>
    </message>
    <message>
        <source>(empty)</source>
        <translation>(leer)</translation>
    </message>
    <message>
        <source>refused, CONNACK %1</source>
        <translation>abgelehnt, CONNACK %1</translation>
    </message>
    <message>
        <source>accepted as client ID %1</source>
        <translation>angenommen als Client-ID %1</translation>
    </message>
    <message>
        <source>Will set: topic &quot;%1&quot;, QoS %2%3.</source>
        <translation>Will-Nachricht gesetzt: Topic „%1“, QoS %2%3.</translation>
    </message>
    <message>
        <source>, retained</source>
        <translation>, Retained</translation>
    </message>
    <message>
        <source>Clean Session is off and the broker kept a session for this client ID: messages queued for the gateway may reach this test instead.</source>
        <translation>Clean Session ist ausgeschaltet, und der Broker hat eine Sitzung für diese Client-ID behalten: Für das Gateway vorgehaltene Nachrichten können stattdessen bei diesem Test ankommen.</translation>
    </message>
    <message>
        <source>Clean Session is off: the broker keeps a session for this client ID after the test.</source>
        <translation>Clean Session ist ausgeschaltet: Der Broker behält nach dem Test eine Sitzung für diese Client-ID.</translation>
    </message>
    <message>
        <source>The connection message (topic &quot;%1&quot;) is not published: this test never publishes.</source>
        <translation>Die Verbindungsnachricht (Topic „%1“) wird nicht veröffentlicht: Dieser Test veröffentlicht nie etwas.</translation>
    </message>
    <message>
        <source>Keep Alive %1 s was sent as 5 s, the library&apos;s least.</source>
        <translation>Keep-Alive %1 s wurde als 5 s gesendet, dem Mindestwert der Bibliothek.</translation>
    </message>
    <message>
        <source>it is not an MQTT broker or not the one configured.</source>
        <translation>Es ist kein MQTT-Broker oder nicht der eingestellte.</translation>
    </message>
    <message>
        <source>Received instead of CONNACK: %1</source>
        <translation>Statt CONNACK empfangen: %1</translation>
    </message>
    <message>
        <source>connection closed</source>
        <translation>Verbindung geschlossen</translation>
    </message>
    <message>
        <source>The server sent %1, the start of %2, and closed the connection instead of answering CONNECT: %3</source>
        <translation>Der Server hat %1 gesendet, womit %2 beginnt, und die Verbindung geschlossen, statt auf CONNECT zu antworten: %3</translation>
    </message>
    <message>
        <source>not an MQTT answer</source>
        <translation>keine MQTT-Antwort</translation>
    </message>
    <message>
        <source>The server sent bytes that begin no MQTT packet instead of CONNACK: %1</source>
        <translation>Der Server hat statt CONNACK Bytes gesendet, mit denen kein MQTT-Paket beginnt: %1</translation>
    </message>
    <message>
        <source>protocol error</source>
        <translation>Protokollfehler</translation>
    </message>
    <message>
        <source>The server sent a CONNACK of %1 instead of 2: a protocol error; the answer to an MQTT 3.1.1 CONNECT has exactly 2 bytes.</source>
        <translation>Der Server hat ein CONNACK mit %1 statt 2 gesendet: ein Protokollfehler; die Antwort auf ein MQTT-3.1.1-CONNECT hat genau 2 Bytes.</translation>
    </message>
    <message>
        <source>%1 instead of CONNACK</source>
        <translation>%1 statt CONNACK</translation>
    </message>
    <message>
        <source>The server sent %1 of %2 instead of CONNACK: %3</source>
        <translation>Der Server hat statt CONNACK %1 mit %2 gesendet: %3</translation>
    </message>
    <message>
        <source>The broker closed the connection without answering CONNECT. With TLS 1.3 a broker checks the client certificate only now: it may have refused the client certificate.</source>
        <translation>Der Broker hat die Verbindung geschlossen, ohne auf CONNECT zu antworten. Mit TLS 1.3 prüft ein Broker das Client-Zertifikat erst jetzt: Er hat das Client-Zertifikat vielleicht abgelehnt.</translation>
    </message>
    <message>
        <source>The broker closed the connection without answering CONNECT. With TLS 1.3 a broker checks the client certificate only now: it may require a client certificate, and Client Authentication is off.</source>
        <translation>Der Broker hat die Verbindung geschlossen, ohne auf CONNECT zu antworten. Mit TLS 1.3 prüft ein Broker das Client-Zertifikat erst jetzt: Er verlangt vielleicht ein Client-Zertifikat, und die Client-Authentifizierung ist ausgeschaltet.</translation>
    </message>
    <message>
        <source>The broker closed the connection without answering CONNECT.</source>
        <translation>Der Broker hat die Verbindung geschlossen, ohne auf CONNECT zu antworten.</translation>
    </message>
    <message>
        <source>no subscribe topics</source>
        <translation>keine Subscribe-Topics</translation>
    </message>
    <message>
        <source>&quot;%1&quot; (QoS %2) was not sent: not a valid topic filter or QoS (%3)</source>
        <translation>„%1“ (QoS %2) wurde nicht gesendet: kein gültiger Topic-Filter oder keine gültige QoS (%3)</translation>
    </message>
    <message>
        <source>%1 of %2 subscriptions were not answered</source>
        <translation>%1 von %2 Subscriptions wurden nicht beantwortet</translation>
    </message>
    <message>
        <source>The broker closed the connection while subscribing (pending:%1); it may refuse one of the topic filters.</source>
        <translation>Der Broker hat die Verbindung während des Subscribe geschlossen (offen:%1); vielleicht lehnt er einen der Topic-Filter ab.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; refused by the broker (0x80): the broker&apos;s access rules may not allow it</source>
        <translation>„%1“ vom Broker abgelehnt (0x80): Die Zugriffsregeln des Brokers erlauben es vielleicht nicht</translation>
    </message>
    <message>
        <source>&quot;%1&quot; granted QoS %2 instead of %3</source>
        <translation>„%1“ erhielt QoS %2 statt %3</translation>
    </message>
    <message>
        <source>%1 of %2 topics accepted</source>
        <translation>%1 von %2 Topics angenommen</translation>
    </message>
    <message>
        <source>%1 topic(s) refused: the gateway would not receive them.</source>
        <translation>%1 Topic(s) abgelehnt: Das Gateway würde sie nicht empfangen.</translation>
    </message>
    <message>
        <source>The broker delivers %1 topic(s) with a lower QoS than configured.</source>
        <translation>Der Broker liefert %1 Topic(s) mit einer niedrigeren QoS als eingestellt.</translation>
    </message>
    <message>
        <source>The connection was already gone.</source>
        <translation>Die Verbindung bestand schon nicht mehr.</translation>
    </message>
    <message>
        <source>sent</source>
        <translation>gesendet</translation>
    </message>
    <message>
        <source>DISCONNECT was sent but the connection did not close in time.</source>
        <translation>DISCONNECT wurde gesendet, aber die Verbindung wurde nicht rechtzeitig geschlossen.</translation>
    </message>
    <message>
        <source>sent; connection closed</source>
        <translation>gesendet; Verbindung geschlossen</translation>
    </message>
</context>
<context>
    <name>ConnectionTestWindow</name>
    <message>
        <source>Test connection</source>
        <translation>Verbindung testen</translation>
    </message>
    <message>
        <source>Broker %1 port %2%3, client ID %4. Nothing is published; a gateway connected now with the same client ID is disconnected while the test runs.</source>
        <translation>Broker %1, Port %2%3, Client-ID %4. Es wird nichts veröffentlicht; ein Gateway, das gerade mit derselben Client-ID verbunden ist, wird für die Dauer des Tests getrennt.</translation>
    </message>
    <message>
        <source> with TLS</source>
        <translation> mit TLS</translation>
    </message>
    <message>
        <source>Test again</source>
        <translation>Erneut testen</translation>
    </message>
    <message>
        <source>%1 ms</source>
        <translation>%1 ms</translation>
    </message>
    <message>
        <source>Library: </source>
        <translation>Bibliothek: </translation>
    </message>
    <message>
        <source>Passed with warnings in %1 ms</source>
        <translation>Bestanden mit Warnungen in %1 ms</translation>
    </message>
    <message>
        <source>Passed in %1 ms</source>
        <translation>Bestanden in %1 ms</translation>
    </message>
    <message>
        <source>Failed after %1 ms</source>
        <translation>Fehlgeschlagen nach %1 ms</translation>
    </message>
    <message>
        <source>(empty)</source>
        <translation>(leer)</translation>
    </message>
    <message>
        <source>Step</source>
        <translation>Schritt</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Ergebnis</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Testing...</source>
        <translation>Test läuft...</translation>
    </message>
    <message>
        <source>running...</source>
        <translation>läuft...</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>DataArrayMap</name>
    <message>
        <source>MQTT Publish</source>
        <translation>MQTT Publish</translation>
    </message>
    <message>
        <source>MQTT Subscribe</source>
        <translation>MQTT Subscribe</translation>
    </message>
    <message>
        <source>SDO in Read</source>
        <translation>SDO-Lesezugriff</translation>
    </message>
    <message>
        <source>SDO in Write</source>
        <translation>SDO-Schreibzugriff</translation>
    </message>
    <message>
        <source>SDO Read</source>
        <translation>SDO lesen</translation>
    </message>
    <message>
        <source>SDO Write</source>
        <translation>SDO schreiben</translation>
    </message>
    <message>
        <source>Receive PDO</source>
        <translation>Empfangs-PDO</translation>
    </message>
    <message>
        <source>Transmit PDO</source>
        <translation>Sende-PDO</translation>
    </message>
    <message>
        <source>read</source>
        <translation>liest</translation>
    </message>
    <message>
        <source>write</source>
        <translation>schreibt</translation>
    </message>
</context>
<context>
    <name>DataArrayMapView</name>
    <message>
        <source>… and 1 more row</source>
        <translation>… und 1 weitere Zeile</translation>
    </message>
    <message>
        <source>… and %1 more rows</source>
        <translation>… und %1 weitere Zeilen</translation>
    </message>
    <message>
        <source>%1 byte %2</source>
        <translation>%1 Byte %2</translation>
    </message>
    <message>
        <source>: free</source>
        <translation>: frei</translation>
    </message>
    <message>
        <source>%1 row %2 (%3)</source>
        <translation>%1 Zeile %2 (%3)</translation>
    </message>
    <message>
        <source>, written by more than one row</source>
        <translation>, von mehr als einer Zeile geschrieben</translation>
    </message>
</context>
<context>
    <name>DelimitedText</name>
    <message>
        <source>line %1: %2</source>
        <translation>Zeile %1: %2</translation>
    </message>
    <message>
        <source>a quote inside a field that does not begin with a quote (enclose the field in quotes and double the quote)</source>
        <translation>ein Anführungszeichen in einem Feld, das nicht mit einem Anführungszeichen beginnt (setzen Sie das Feld in Anführungszeichen und verdoppeln Sie das Anführungszeichen)</translation>
    </message>
    <message>
        <source>a quoted field is never closed</source>
        <translation>ein Feld in Anführungszeichen wird nie geschlossen</translation>
    </message>
    <message>
        <source>text after the closing quote of a field</source>
        <translation>Text nach dem schließenden Anführungszeichen eines Felds</translation>
    </message>
</context>
<context>
    <name>DeviceLibrary</name>
    <message>
        <source>%1: the file declares no object</source>
        <translation>%1: die Datei deklariert kein Objekt</translation>
    </message>
    <message>
        <source>%1: only .eds and .dcf files can be added to the device library</source>
        <translation>%1: nur .eds- und .dcf-Dateien können in die Gerätebibliothek aufgenommen werden</translation>
    </message>
    <message>
        <source>%1 is already in the device library. Replace it?</source>
        <translation>%1 ist schon in der Gerätebibliothek. Ersetzen?</translation>
    </message>
    <message>
        <source>%1: a folder stands in the place of the file</source>
        <translation>%1: an der Stelle der Datei steht ein Ordner</translation>
    </message>
    <message>
        <source>%1: not a file of the device library</source>
        <translation>%1: keine Datei der Gerätebibliothek</translation>
    </message>
    <message>
        <source>%1: the file is not in the device library</source>
        <translation>%1: die Datei ist nicht in der Gerätebibliothek</translation>
    </message>
    <message>
        <source>%1: the file could not be removed</source>
        <translation>%1: die Datei konnte nicht entfernt werden</translation>
    </message>
</context>
<context>
    <name>DeviceLibraryDialog</name>
    <message>
        <source>Device Library</source>
        <translation>Gerätebibliothek</translation>
    </message>
    <message>
        <source>Data sheets of the devices on the bus</source>
        <translation>Datenblätter der Geräte am Bus</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Gerät</translation>
    </message>
    <message>
        <source>Maker</source>
        <translation>Hersteller</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Zustand</translation>
    </message>
    <message>
        <source>Add…</source>
        <translation>Hinzufügen…</translation>
    </message>
    <message>
        <source>Copy an EDS or DCF file of a device into the library</source>
        <translation>Eine EDS- oder DCF-Datei eines Geräts in die Bibliothek kopieren</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Take the selected data sheet out of the library</source>
        <translation>Das gewählte Datenblatt aus der Bibliothek nehmen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>cannot be used</source>
        <translation>nicht verwendbar</translation>
    </message>
    <message>
        <source>objects: %1, problems read over: %2</source>
        <translation>Objekte: %1, überlesene Fehler: %2</translation>
    </message>
    <message>
        <source>objects: %1</source>
        <translation>Objekte: %1</translation>
    </message>
    <message>
        <source>Add a Data Sheet to the Device Library</source>
        <translation>Ein Datenblatt in die Gerätebibliothek aufnehmen</translation>
    </message>
    <message>
        <source>Data sheets (*.eds *.dcf *.EDS *.DCF)</source>
        <translation>Datenblätter (*.eds *.dcf *.EDS *.DCF)</translation>
    </message>
    <message>
        <source>Remove %1 from the device library? Rows picked from it keep their values; the Project Check then reports the file as missing.</source>
        <translation>%1 aus der Gerätebibliothek entfernen? Daraus gewählte Zeilen behalten ihre Werte; die Projektprüfung meldet die Datei dann als fehlend.</translation>
    </message>
</context>
<context>
    <name>DeviceLinks</name>
    <message>
        <source>%1 transmit PDO %2</source>
        <translation>%1 Sende-PDO %2</translation>
    </message>
    <message>
        <source>%1 receive PDO %2</source>
        <translation>%1 Empfangs-PDO %2</translation>
    </message>
    <message>
        <source>%1 object %2:%3</source>
        <translation>%1 Objekt %2:%3</translation>
    </message>
    <message>
        <source>%1: link %2 cannot be read and is left out</source>
        <translation>%1: Verknüpfung %2 kann nicht gelesen werden und wird ausgelassen</translation>
    </message>
    <message>
        <source>%1 has no fixed size: the table holds values of 1, 2 or 4 bytes</source>
        <translation>%1 hat keine feste Größe: die Tabelle nimmt Werte mit 1, 2 oder 4 Bytes auf</translation>
    </message>
    <message>
        <source>%1 bytes: the table holds values of 1, 2 or 4 bytes</source>
        <translation>%1 Bytes: die Tabelle nimmt Werte mit 1, 2 oder 4 Bytes auf</translation>
    </message>
    <message>
        <source>write-only (%1): an SDO Read row cannot read it</source>
        <translation>nur schreibbar (%1): eine SDO-Read-Zeile kann es nicht lesen</translation>
    </message>
    <message>
        <source>read-only (%1): an SDO Write row cannot write it</source>
        <translation>nur lesbar (%1): eine SDO-Write-Zeile kann es nicht schreiben</translation>
    </message>
    <message>
        <source>the COB-ID cannot be read</source>
        <translation>die COB-ID kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>a 29-bit CAN-ID: the table holds 11-bit COB-IDs</source>
        <translation>eine 29-Bit-CAN-ID: die Tabelle nimmt 11-Bit-COB-IDs auf</translation>
    </message>
    <message>
        <source>no object is mapped</source>
        <translation>kein Objekt ist gemappt</translation>
    </message>
    <message>
        <source>%1 data bytes: a PDO carries at most 8</source>
        <translation>%1 Datenbytes: ein PDO trägt höchstens 8</translation>
    </message>
</context>
<context>
    <name>DevicePickerDialog</name>
    <message>
        <source>Add PDOs from a Device</source>
        <translation>PDOs eines Geräts hinzufügen</translation>
    </message>
    <message>
        <source>Add SDO Requests from a Device</source>
        <translation>SDO-Anfragen eines Geräts hinzufügen</translation>
    </message>
    <message>
        <source>Objects to read from a device</source>
        <translation>Objekte, die aus einem Gerät gelesen werden</translation>
    </message>
    <message>
        <source>Objects to write into a device</source>
        <translation>Objekte, die in ein Gerät geschrieben werden</translation>
    </message>
    <message>
        <source>PDOs of a device</source>
        <translation>PDOs eines Geräts</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Gerät</translation>
    </message>
    <message>
        <source>Device Library…</source>
        <translation>Gerätebibliothek…</translation>
    </message>
    <message>
        <source>Add data sheets of devices to the library, or remove them</source>
        <translation>Datenblätter von Geräten in die Bibliothek aufnehmen oder entfernen</translation>
    </message>
    <message>
        <source>Node ID</source>
        <translation>Knoten-ID</translation>
    </message>
    <message>
        <source>The CANopen node ID of the device, from 1 to 127</source>
        <translation>Die CANopen-Knoten-ID des Geräts, von 1 bis 127</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suche</translation>
    </message>
    <message>
        <source>Name or index, as 6041 or 0x1018:01</source>
        <translation>Name oder Index, etwa 6041 oder 0x1018:01</translation>
    </message>
    <message>
        <source>First position</source>
        <translation>Erste Position</translation>
    </message>
    <message>
        <source>The values take the free bytes of the data array from here on</source>
        <translation>Die Werte belegen ab hier die freien Bytes des Datenarrays</translation>
    </message>
    <message>
        <source>Add Rows</source>
        <translation>Zeilen hinzufügen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>PDO</source>
        <translation>PDO</translation>
    </message>
    <message>
        <source>COB-ID</source>
        <translation>COB-ID</translation>
    </message>
    <message>
        <source>Bytes</source>
        <translation>Bytes</translation>
    </message>
    <message>
        <source>Transmission</source>
        <translation>Übertragung</translation>
    </message>
    <message>
        <source>Index</source>
        <translation>Index</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Typ</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Access</source>
        <translation>Zugriff</translation>
    </message>
    <message>
        <source>cannot be used</source>
        <translation>nicht verwendbar</translation>
    </message>
    <message>
        <source>Transmit PDOs of the device: Receive PDO rows of the gateway</source>
        <translation>Sende-PDOs des Geräts: Receive-PDO-Zeilen des Gateways</translation>
    </message>
    <message>
        <source>Receive PDOs of the device: Transmit PDO rows of the gateway</source>
        <translation>Empfangs-PDOs des Geräts: Transmit-PDO-Zeilen des Gateways</translation>
    </message>
    <message>
        <source>TPDO %1</source>
        <translation>TPDO %1</translation>
    </message>
    <message>
        <source>RPDO %1</source>
        <translation>RPDO %1</translation>
    </message>
    <message>
        <source>type %1</source>
        <translation>Typ %1</translation>
    </message>
    <message>
        <source>every %1 ms</source>
        <translation>alle %1 ms</translation>
    </message>
    <message>
        <source>switched off in the device</source>
        <translation>im Gerät abgeschaltet</translation>
    </message>
    <message>
        <source>Tick the PDOs to add.</source>
        <translation>Die hinzuzufügenden PDOs ankreuzen.</translation>
    </message>
    <message>
        <source>Tick the objects to add.</source>
        <translation>Die hinzuzufügenden Objekte ankreuzen.</translation>
    </message>
    <message>
        <source>IN (Receive PDO), OUT (Transmit PDO)</source>
        <translation>IN (Receive PDO), OUT (Transmit PDO)</translation>
    </message>
    <message>
        <source>Positions in %1: %2</source>
        <translation>Positionen in %1: %2</translation>
    </message>
    <message>
        <source>Not enough free bytes after the first position.</source>
        <translation>Nach der ersten Position sind nicht genug Bytes frei.</translation>
    </message>
    <message>
        <source>IN area</source>
        <translation>Bereich IN</translation>
    </message>
    <message>
        <source>OUT area</source>
        <translation>Bereich OUT</translation>
    </message>
    <message>
        <source>IN: Receive PDO</source>
        <translation>IN: Receive-PDO</translation>
    </message>
    <message>
        <source>OUT: Transmit PDO</source>
        <translation>OUT: Transmit-PDO</translation>
    </message>
    <message>
        <source>Grey: bytes in use. Yellow, framed: the bytes of the ticked rows. Red, crossed: a byte two rows would store into.</source>
        <translation>Grau: belegte Bytes. Gelb, umrahmt: die Bytes der angekreuzten Zeilen. Rot, durchgekreuzt: ein Byte, in das zwei Zeilen schreiben würden.</translation>
    </message>
</context>
<context>
    <name>DeviceRows</name>
    <message>
        <source>Add from device…</source>
        <translation>Vom Gerät hinzufügen…</translation>
    </message>
    <message>
        <source>Pick objects of a device of the library; the rows are filled for you</source>
        <translation>Objekte eines Geräts der Bibliothek auswählen; die Zeilen werden ausgefüllt</translation>
    </message>
    <message>
        <source>The table opens without those links; the next save writes the file anew.</source>
        <translation>Die Tabelle öffnet sich ohne diese Verknüpfungen; das nächste Speichern schreibt die Datei neu.</translation>
    </message>
    <message>
        <source>%1 has room for %2 more rows after its last used row; %3 were picked.</source>
        <translation>%1 hat nach der letzten benutzten Zeile Platz für %2 weitere Zeilen; %3 wurden ausgewählt.</translation>
    </message>
</context>
<context>
    <name>DiscardQuestion</name>
    <message>
        <source>Discard your changes?</source>
        <translation>Änderungen verwerfen?</translation>
    </message>
</context>
<context>
    <name>EdsWriter</name>
    <message>
        <source>1 byte</source>
        <translation>1 Byte</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 Bytes</translation>
    </message>
    <message>
        <source>%1: the section %2 is missing</source>
        <translation>%1: Der Abschnitt %2 fehlt</translation>
    </message>
    <message>
        <source>%1: row %2 of %3 has no attribute %4</source>
        <translation>%1: Zeile %2 von %3 hat kein Attribut %4</translation>
    </message>
    <message>
        <source>%1: row %2 of %3: the dimension %4 is not from 1 to 8</source>
        <translation>%1: Zeile %2 von %3: Die Größe %4 liegt nicht zwischen 1 und 8</translation>
    </message>
    <message>
        <source>%1: row %2 of %3: %4 &quot;%5&quot; is not a number from 0 to %6</source>
        <translation>%1: Zeile %2 von %3: %4 „%5“ ist keine Zahl von 0 bis %6</translation>
    </message>
    <message>
        <source>%1: row %2 of %3: NByte &quot;%4&quot; is not a number%5</source>
        <translation>%1: Zeile %2 von %3: NByte „%4“ ist keine Zahl%5</translation>
    </message>
    <message>
        <source>%1: the object 0x%2 sub-index 0x%3 is given with %4 and with %5; a sub-index has one size</source>
        <translation>%1: Objekt 0x%2 Subindex 0x%3 ist mit %4 und mit %5 angegeben; ein Subindex hat nur eine Größe</translation>
    </message>
</context>
<context>
    <name>FindingsModel</name>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Severity</source>
        <translation>Schwere</translation>
    </message>
    <message>
        <source>Document</source>
        <translation>Dokument</translation>
    </message>
    <message>
        <source>Place</source>
        <translation>Stelle</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Meldung</translation>
    </message>
    <message>
        <source>%1, row %2</source>
        <translation>%1, Zeile %2</translation>
    </message>
</context>
<context>
    <name>GridEditActions</name>
    <message>
        <source>Replace every row of the table %1 with the 1 row of %2?</source>
        <translation>Alle Zeilen der Tabelle %1 durch die 1 Zeile aus %2 ersetzen?</translation>
    </message>
    <message>
        <source>1 row imported from %1.</source>
        <translation>1 Zeile aus %1 importiert.</translation>
    </message>
    <message>
        <source>
The check refuses 1 row; the first: %1</source>
        <translation>
Die Prüfung weist 1 Zeile zurück: %1</translation>
    </message>
    <message>
        <source>Copy Cells</source>
        <translation>Zellen kopieren</translation>
    </message>
    <message>
        <source>Paste Cells</source>
        <translation>Zellen einfügen</translation>
    </message>
    <message>
        <source>Empty Cells</source>
        <translation>Zellen leeren</translation>
    </message>
    <message>
        <source>Export Table to CSV...</source>
        <translation>Tabelle als CSV exportieren...</translation>
    </message>
    <message>
        <source>Import Table from CSV...</source>
        <translation>Tabelle aus CSV importieren...</translation>
    </message>
    <message>
        <source>Some of the cells to paste over already hold values. Do you want to overwrite them?</source>
        <translation>Einige der Zellen, in die eingefügt wird, enthalten bereits Werte. Sollen sie überschrieben werden?</translation>
    </message>
    <message>
        <source>CSV files (*.csv);;All files (*)</source>
        <translation>CSV-Dateien (*.csv);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Replace every row of the table %1 with the %2 rows of %3?</source>
        <translation>Alle Zeilen der Tabelle %1 durch die %2 Zeilen aus %3 ersetzen?</translation>
    </message>
    <message>
        <source>
The file has no column %1; those cells take their default.</source>
        <translation>
Die Datei hat keine Spalte %1; diese Zellen erhalten ihren Vorgabewert.</translation>
    </message>
    <message>
        <source>%1 rows imported from %2.</source>
        <translation>%1 Zeilen aus %2 importiert.</translation>
    </message>
    <message>
        <source>
The check refuses %1 rows; the first: %2</source>
        <translation>
Die Prüfung weist %1 Zeilen zurück; die erste: %2</translation>
    </message>
    <message>
        <source>
The check finds no error.</source>
        <translation>
Die Prüfung findet keinen Fehler.</translation>
    </message>
    <message>
        <source>
Row %1 comes after the first row with an empty %2 and would not be saved.</source>
        <translation>
Zeile %1 folgt auf die erste Zeile mit leerem Feld %2 und würde nicht gespeichert.</translation>
    </message>
    <message>
        <source>
Undo takes the import back.</source>
        <translation>
Rückgängig nimmt den Import zurück.</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Wiederholen</translation>
    </message>
</context>
<context>
    <name>GridEditorDialog</name>
    <message>
        <source>Row %1 of %2 holds data and is lost when a row is inserted. Insert the row anyway?</source>
        <translation>Zeile %1 von %2 enthält Daten und geht verloren, wenn eine Zeile eingefügt wird. Trotzdem einfügen?</translation>
    </message>
    <message>
        <source>Row %1 of %2 holds data, but row %3 has an empty %4: rows from %3 on are not saved. Save without them?</source>
        <translation>Zeile %1 von %2 enthält Daten, aber Zeile %3 hat ein leeres Feld %4: Zeilen ab %3 werden nicht gespeichert. Ohne sie speichern?</translation>
    </message>
    <message>
        <source>Copy, paste, undo and CSV files for this table</source>
        <translation>Kopieren, Einfügen, Rückgängig und CSV-Dateien für diese Tabelle</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
</context>
<context>
    <name>ImageCompiler</name>
    <message>
        <source>The device images in %1 do not belong together (%2); compile the configuration again</source>
        <translation>Die Geräteabbilder in %1 gehören nicht zusammen (%2); kompilieren Sie die Konfiguration erneut</translation>
    </message>
    <message>
        <source>%1 is missing</source>
        <translation>%1 fehlt</translation>
    </message>
    <message>
        <source>%1 does not list %2</source>
        <translation>%1 führt %2 nicht auf</translation>
    </message>
    <message>
        <source>%1 is not the file that the last compile wrote</source>
        <translation>%1 ist nicht die Datei, die die letzte Kompilierung geschrieben hat</translation>
    </message>
</context>
<context>
    <name>MqttConfig</name>
    <message>
        <source>1 byte</source>
        <translation>1 Byte</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 Bytes</translation>
    </message>
    <message>
        <source>%1: section %2, row %3</source>
        <translation>%1: Abschnitt %2, Zeile %3</translation>
    </message>
    <message>
        <source>%1: the attribute %2 holds bytes that are not UTF-8 text</source>
        <translation>%1: Das Attribut %2 enthält Bytes, die kein UTF-8-Text sind</translation>
    </message>
    <message>
        <source>%1 is not a row element, so its attribute QoS is missing</source>
        <translation>%1 ist kein row-Element, daher fehlt sein Attribut QoS</translation>
    </message>
    <message>
        <source>%1: the attribute QoS is missing</source>
        <translation>%1: Das Attribut QoS fehlt</translation>
    </message>
    <message>
        <source>%1: the attribute QoS holds &quot;%2&quot;, which is not a whole number%3</source>
        <translation>%1: Das Attribut QoS enthält „%2“, das ist keine ganze Zahl%3</translation>
    </message>
    <message>
        <source>%1: the element %2 holds bytes that are not UTF-8 text</source>
        <translation>%1: Das Element %2 enthält Bytes, die kein UTF-8-Text sind</translation>
    </message>
    <message>
        <source>%1: the Certificates folder is a symbolic link; certificates are read only from a real folder</source>
        <translation>%1: Der Ordner Certificates ist ein symbolischer Link; Zertifikate werden nur aus einem echten Ordner gelesen</translation>
    </message>
    <message>
        <source>%1: the certificate is a symbolic link; only a file copied into the Certificates folder is read</source>
        <translation>%1: Das Zertifikat ist ein symbolischer Link; gelesen wird nur eine Datei, die in den Ordner Certificates kopiert wurde</translation>
    </message>
    <message>
        <source>%1: the file is %2 bytes, %3 more than the %4 bytes a certificate could ever take in the table area</source>
        <translation>%1: Die Datei hat %2 Bytes, %3 mehr als die %4 Bytes, die ein Zertifikat im Tabellenbereich höchstens belegen kann</translation>
    </message>
    <message>
        <source>%1: the section MQTT_Publish is missing</source>
        <translation>%1: Der Abschnitt MQTT_Publish fehlt</translation>
    </message>
    <message>
        <source>%1: the section MQTT_Subscribe is missing</source>
        <translation>%1: Der Abschnitt MQTT_Subscribe fehlt</translation>
    </message>
    <message>
        <source>The MQTT configuration was stored before the topics were read and laid out; nothing was written</source>
        <translation>Die MQTT-Konfiguration wurde gespeichert, bevor die Topics gelesen und angeordnet waren; es wurde nichts geschrieben</translation>
    </message>
    <message>
        <source>The MQTT configuration is too large: its %1 bytes (texts, certificates and topic lists) from device address %2 would reach device address %3, %4 past the end of the table area at 0xFFFFF</source>
        <translation>Die MQTT-Konfiguration ist zu groß: Ihre %1 Bytes (Texte, Zertifikate und Topic-Listen) ab Geräteadresse %2 reichten bis Geräteadresse %3, %4 über das Ende des Tabellenbereichs bei 0xFFFFF hinaus</translation>
    </message>
    <message>
        <source>The MQTT configuration is too large: its %1 bytes from image offset %2 need %3 more than the table image of %4 bytes holds</source>
        <translation>Die MQTT-Konfiguration ist zu groß: Ihre %1 Bytes ab Abbild-Offset %2 brauchen %3 mehr, als das Tabellenabbild mit %4 Bytes fasst</translation>
    </message>
    <message>
        <source>The MQTT configuration could not be laid out consistently; nothing was written</source>
        <translation>Die MQTT-Konfiguration ließ sich nicht widerspruchsfrei anordnen; es wurde nichts geschrieben</translation>
    </message>
</context>
<context>
    <name>OpensslSupport</name>
    <message>
        <source>has a BEGIN line without its closing dashes</source>
        <translation>hat eine BEGIN-Zeile ohne ihre schließenden Bindestriche</translation>
    </message>
    <message>
        <source>has no END line: the file is cut off</source>
        <translation>hat keine END-Zeile: Die Datei ist abgeschnitten</translation>
    </message>
    <message>
        <source>has no END line before the next block</source>
        <translation>hat keine END-Zeile vor dem nächsten Block</translation>
    </message>
    <message>
        <source>has base64 text that does not decode</source>
        <translation>enthält Base64-Text, der sich nicht dekodieren lässt</translation>
    </message>
    <message>
        <source>holds no certificate that can be read</source>
        <translation>enthält kein lesbares Zertifikat</translation>
    </message>
</context>
<context>
    <name>ParameterBlock</name>
    <message>
        <source>%1: %2 &quot;%3&quot; is too long: %4 characters, %5 more than the %6 the device holds</source>
        <translation>%1: %2 „%3“ ist zu lang: %4 Zeichen, %5 mehr als die %6, die das Gerät aufnimmt</translation>
    </message>
    <message>
        <source>%1: the text of %2 is not UTF-8</source>
        <translation>%1: Der Text von %2 ist kein UTF-8</translation>
    </message>
    <message>
        <source>The parameter block does not fit into its image at 0x%1</source>
        <translation>Der Parameterblock passt ab 0x%1 nicht in sein Abbild</translation>
    </message>
</context>
<context>
    <name>ProjectCheck</name>
    <message>
        <source>The device file %1 of this row is missing from the device library.</source>
        <translation>Die Gerätedatei %1 dieser Zeile fehlt in der Gerätebibliothek.</translation>
    </message>
    <message>
        <source>%1 is no longer in its device file.</source>
        <translation>%1 ist nicht mehr in seiner Gerätedatei.</translation>
    </message>
    <message>
        <source>%1 is now %2 bytes in its device file; it was %3 when picked.</source>
        <translation>%1 hat in seiner Gerätedatei jetzt %2 Bytes; bei der Auswahl waren es %3.</translation>
    </message>
    <message>
        <source>%1 is now read-only (%2) in its device file: the row cannot write it.</source>
        <translation>%1 ist in seiner Gerätedatei jetzt nur lesbar (%2): die Zeile kann es nicht schreiben.</translation>
    </message>
    <message>
        <source>%1 is now write-only (%2) in its device file: the row cannot read it.</source>
        <translation>%1 ist in seiner Gerätedatei jetzt nur schreibbar (%2): die Zeile kann es nicht lesen.</translation>
    </message>
    <message>
        <source>The COB-ID of %1 for node %2 is now %3 in its device file; it was %4 when picked.</source>
        <translation>Die COB-ID von %1 für Knoten %2 ist in seiner Gerätedatei jetzt %3; bei der Auswahl war sie %4.</translation>
    </message>
    <message>
        <source>unreadable</source>
        <translation>unlesbar</translation>
    </message>
    <message>
        <source>%1 now maps %2 bytes in its device file; it mapped %3 when picked.</source>
        <translation>%1 mappt in seiner Gerätedatei jetzt %2 Bytes; bei der Auswahl waren es %3.</translation>
    </message>
    <message>
        <source>The rows picked from devices are not compared with their device files.</source>
        <translation>Die aus Geräten gewählten Zeilen werden nicht mit ihren Gerätedateien verglichen.</translation>
    </message>
    <message>
        <source>%1 row %2</source>
        <translation>%1 Zeile %2</translation>
    </message>
    <message>
        <source>The compile stops here: </source>
        <translation>Die Kompilierung bricht hier ab: </translation>
    </message>
    <message>
        <source>The EDS file cannot be written: </source>
        <translation>Die EDS-Datei kann nicht geschrieben werden: </translation>
    </message>
    <message>
        <source>The topic has an empty level: two slashes together, or a slash at its start or end.</source>
        <translation>Das Topic hat eine leere Ebene: zwei Schrägstriche hintereinander oder ein Schrägstrich am Anfang oder Ende.</translation>
    </message>
    <message>
        <source>The topic starts with $, which brokers keep for their own topics.</source>
        <translation>Das Topic beginnt mit $; solche Topics reservieren Broker für sich selbst.</translation>
    </message>
    <message>
        <source>The topic takes %1 bytes, more than the 65535 a broker takes.</source>
        <translation>Das Topic belegt %1 Bytes, mehr als die 65535, die ein Broker annimmt.</translation>
    </message>
    <message>
        <source>The publish topic holds a wildcard (+ or #); a message goes to one topic, never to a filter.</source>
        <translation>Das Publish-Topic enthält eine Wildcard (+ oder #); eine Nachricht geht an genau ein Topic, nie an einen Filter.</translation>
    </message>
    <message>
        <source>The publish topic is the same as in row %1.</source>
        <translation>Das Publish-Topic ist dasselbe wie in Zeile %1.</translation>
    </message>
    <message>
        <source>The topic filter misplaces a wildcard: # must be the last level, and + or # must be a level by itself.</source>
        <translation>Der Topic-Filter enthält eine Wildcard an falscher Stelle: # muss die letzte Ebene sein, und + oder # muss allein eine ganze Ebene bilden.</translation>
    </message>
    <message>
        <source>The communication settings were never saved (there is no ParGen.xml): the device images would carry the default network settings. Open the settings and press OK to save them.</source>
        <translation>Die Kommunikationseinstellungen wurden nie gespeichert (es gibt keine ParGen.xml): Die Geräteabbilder würden die Standard-Netzwerkeinstellungen enthalten. Öffnen Sie die Einstellungen und klicken Sie auf OK, um sie zu speichern.</translation>
    </message>
    <message>
        <source>The broker port &quot;%1&quot; is not a port from 1 to 65535.</source>
        <translation>Der Broker-Port „%1“ ist kein Port von 1 bis 65535.</translation>
    </message>
    <message>
        <source>The keep alive &quot;%1&quot; is not a number of seconds from 0 to 65535.</source>
        <translation>Das Keep-Alive „%1“ ist keine Sekundenzahl von 0 bis 65535.</translation>
    </message>
    <message>
        <source>The client ID is empty while clean session is off; an MQTT 3.1.1 broker refuses that connection.</source>
        <translation>Die Client-ID ist leer, während Clean Session ausgeschaltet ist; ein MQTT-3.1.1-Broker lehnt diese Verbindung ab.</translation>
    </message>
    <message>
        <source>TLS is on but the broker port is 1883, the port of plain MQTT.</source>
        <translation>TLS ist eingeschaltet, aber der Broker-Port ist 1883, der Port für MQTT ohne Verschlüsselung.</translation>
    </message>
    <message>
        <source>TLS is off but the broker port is 8883, the port of MQTT over TLS.</source>
        <translation>TLS ist ausgeschaltet, aber der Broker-Port ist 8883, der Port für MQTT über TLS.</translation>
    </message>
    <message>
        <source>The will topic holds a wildcard (+ or #).</source>
        <translation>Das Will-Topic enthält eine Wildcard (+ oder #).</translation>
    </message>
    <message>
        <source>The connection topic holds a wildcard (+ or #).</source>
        <translation>Das Verbindungs-Topic enthält eine Wildcard (+ oder #).</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; is not in the Certificates folder; the gateway gets its name instead of its content.</source>
        <translation>Die Datei „%1“ liegt nicht im Ordner Certificates; das Gateway erhält ihren Namen statt ihres Inhalts.</translation>
    </message>
    <message>
        <source>The COB-ID %1 lies in %2 to %3, CAN-IDs that CANopen keeps for other services.</source>
        <translation>Die COB-ID %1 liegt im Bereich %2 bis %3, dessen CAN-IDs CANopen für andere Dienste reserviert.</translation>
    </message>
    <message>
        <source>The COB-ID %1 is also the COB-ID of %2.</source>
        <translation>Die COB-ID %1 ist auch die COB-ID von %2.</translation>
    </message>
    <message>
        <source>Object %1 sub-index %2 is defined twice in this table: row %3 defines it too.</source>
        <translation>Objekt %1 Subindex %2 ist in dieser Tabelle doppelt definiert: Zeile %3 definiert es ebenfalls.</translation>
    </message>
    <message>
        <source>Object %1 sub-index %2 has 1 byte here and %3 in %4; the EDS file cannot give it two sizes.</source>
        <translation>Objekt %1 Subindex %2 hat hier 1 Byte, in %4 aber %3 Bytes; die EDS-Datei kann ihm nicht zwei Größen geben.</translation>
    </message>
    <message>
        <source>Object %1 sub-index %2 has %3 bytes here and %4 in %5; the EDS file cannot give it two sizes.</source>
        <translation>Objekt %1 Subindex %2 hat hier %3 Bytes, in %5 aber %4; die EDS-Datei kann ihm nicht zwei Größen geben.</translation>
    </message>
    <message>
        <source>Sub-index 0xFF is reserved; strict CANopen tools refuse the EDS file.</source>
        <translation>Subindex 0xFF ist reserviert; strenge CANopen-Werkzeuge lehnen die EDS-Datei ab.</translation>
    </message>
    <message>
        <source>Sub-index 0 of object %1 is %2 bytes wide while the object has other sub-indices; sub-index 0 counts them and is one byte (UNSIGNED8).</source>
        <translation>Subindex 0 von Objekt %1 ist %2 Bytes breit, obwohl das Objekt weitere Subindizes hat; Subindex 0 gibt deren Anzahl an und ist ein Byte (UNSIGNED8).</translation>
    </message>
    <message>
        <source>The request goes to node %1, the gateway&apos;s own node ID.</source>
        <translation>Die Anfrage geht an Knoten %1, die eigene Knoten-ID des Gateways.</translation>
    </message>
    <message>
        <source>Stores received data in byte %1 of the %2 area, which %3 writes too.</source>
        <translation>Speichert empfangene Daten in Byte %1 des %2-Bereichs, das auch %3 schreibt.</translation>
    </message>
    <message>
        <source>Stores received data in %1 bytes from %2 to %3 of the %4 area, which %5 writes too.</source>
        <translation>Speichert empfangene Daten in %1 Bytes von %2 bis %3 des %4-Bereichs, die auch %5 schreibt.</translation>
    </message>
    <message>
        <source>The row names byte %1 of the %2 area twice.</source>
        <translation>Die Zeile nennt Byte %1 des %2-Bereichs zweimal.</translation>
    </message>
    <message>
        <source>Warning row %1!! [%2] %3</source>
        <translation>Warnung in Zeile %1!! [%2] %3</translation>
    </message>
    <message>
        <source>Warning!! </source>
        <translation>Warnung!! </translation>
    </message>
    <message>
        <source>Warning %1!! %2</source>
        <translation>Warnung %1!! %2</translation>
    </message>
</context>
<context>
    <name>ProjectCheckWindow</name>
    <message>
        <source>No free byte in the %1 area.</source>
        <translation>Kein freies Byte im %1-Bereich.</translation>
    </message>
    <message>
        <source>%1: byte %2 is free.</source>
        <translation>%1: Byte %2 ist frei.</translation>
    </message>
    <message>
        <source>Project Check</source>
        <translation>Projektprüfung</translation>
    </message>
    <message>
        <source>Check Again</source>
        <translation>Erneut prüfen</translation>
    </message>
    <message>
        <source>IN area: CANopen to MQTT</source>
        <translation>IN-Bereich: CANopen nach MQTT</translation>
    </message>
    <message>
        <source>OUT area: MQTT to CANopen</source>
        <translation>OUT-Bereich: MQTT nach CANopen</translation>
    </message>
    <message>
        <source>A cell takes the colour of the first row that writes it; a lighter cell is only read; a red cross marks a byte that more than one row writes.</source>
        <translation>Eine Zelle hat die Farbe der ersten Zeile, die sie schreibt; eine hellere Zelle wird nur gelesen; ein rotes Kreuz markiert ein Byte, das mehr als eine Zeile schreibt.</translation>
    </message>
    <message>
        <source>Find Free Bytes</source>
        <translation>Freie Bytes suchen</translation>
    </message>
    <message>
        <source>Free run of</source>
        <translation>Freier Block von</translation>
    </message>
    <message>
        <source>bytes in</source>
        <translation>Byte im</translation>
    </message>
    <message>
        <source>Data Array Map</source>
        <translation>Belegung des Datenarrays</translation>
    </message>
    <message>
        <source>Errors (%1)</source>
        <translation>Fehler (%1)</translation>
    </message>
    <message>
        <source>Warnings (%1)</source>
        <translation>Warnungen (%1)</translation>
    </message>
    <message>
        <source>Nothing found.</source>
        <translation>Nichts gefunden.</translation>
    </message>
    <message>
        <source>Double-click a finding to open its editor.</source>
        <translation>Doppelklick auf einen Befund öffnet seinen Editor.</translation>
    </message>
    <message>
        <source>No %1 free bytes in a row in the %2 area.</source>
        <translation>Keine %1 freien Bytes am Stück im %2-Bereich.</translation>
    </message>
    <message>
        <source>%1: bytes %2 to %3 are free.</source>
        <translation>%1: Bytes %2 bis %3 sind frei.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Findings</source>
        <translation>Befunde</translation>
    </message>
</context>
<context>
    <name>ProjectCompare</name>
    <message>
        <source>%1 is not a configuration folder (it holds none of the five documents and no bin folder)</source>
        <translation>%1 ist kein Konfigurationsordner (er enthält keines der fünf Dokumente und keinen Ordner bin)</translation>
    </message>
    <message>
        <source>%1 is a link, not the configuration&apos;s own Certificates folder</source>
        <translation>%1 ist eine Verknüpfung, nicht der eigene Ordner Certificates der Konfiguration</translation>
    </message>
    <message>
        <source>%1 is not there</source>
        <translation>%1 ist nicht vorhanden</translation>
    </message>
</context>
<context>
    <name>SecretField</name>
    <message>
        <source>Show the text while this button is pressed in</source>
        <translation>Den Text anzeigen, solange diese Taste eingedrückt ist</translation>
    </message>
</context>
<context>
    <name>TableCsv</name>
    <message>
        <source>%1: line %2: %3</source>
        <translation>%1: Zeile %2: %3</translation>
    </message>
    <message>
        <source>the file is not UTF-8 text; save it from the spreadsheet program as CSV UTF-8</source>
        <translation>die Datei ist kein UTF-8-Text; speichern Sie sie im Tabellenkalkulationsprogramm als CSV UTF-8</translation>
    </message>
    <message>
        <source>the file has no header row</source>
        <translation>die Datei hat keine Kopfzeile</translation>
    </message>
    <message>
        <source>the header row has more than %1 columns, more than a spreadsheet program writes</source>
        <translation>die Kopfzeile hat mehr als %1 Spalten, mehr als ein Tabellenkalkulationsprogramm schreibt</translation>
    </message>
    <message>
        <source>column %1 of the header row holds %2, which no column name has</source>
        <translation>Spalte %1 der Kopfzeile enthält %2, das in keinem Spaltennamen vorkommt</translation>
    </message>
    <message>
        <source>unknown column &quot;%1&quot;; the table %2 has the columns %3</source>
        <translation>unbekannte Spalte „%1“; die Tabelle %2 hat die Spalten %3</translation>
    </message>
    <message>
        <source>the column &quot;%1&quot; appears twice</source>
        <translation>die Spalte „%1“ kommt zweimal vor</translation>
    </message>
    <message>
        <source>the column &quot;%1&quot; is missing; the table %2 needs it</source>
        <translation>die Spalte „%1“ fehlt; die Tabelle %2 braucht sie</translation>
    </message>
    <message>
        <source>the record has %1 fields, the header row %2</source>
        <translation>der Datensatz hat %1 Felder, die Kopfzeile %2</translation>
    </message>
    <message>
        <source>column %1 has no name in the header row but holds values</source>
        <translation>Spalte %1 hat keinen Namen in der Kopfzeile, enthält aber Werte</translation>
    </message>
    <message>
        <source>the file holds more rows than the %1 of the table %2</source>
        <translation>die Datei enthält mehr Zeilen als die %1 der Tabelle %2</translation>
    </message>
    <message>
        <source>row %1, column &quot;%2&quot; holds %3, which no table cell can hold</source>
        <translation>Zeile %1, Spalte „%2“ enthält %3, das keine Tabellenzelle aufnehmen kann</translation>
    </message>
    <message>
        <source>not a file</source>
        <translation>keine Datei</translation>
    </message>
    <message>
        <source>the file is larger than %1 MB; it is not a table</source>
        <translation>die Datei ist größer als %1 MB; sie ist keine Tabelle</translation>
    </message>
</context>
<context>
    <name>TableDocument</name>
    <message>
        <source>row %1 of %2 is not an element</source>
        <translation>Zeile %1 von %2 ist kein Element</translation>
    </message>
    <message>
        <source>row %1 of %2: the attribute %3 is not UTF-8 text</source>
        <translation>Zeile %1 von %2: Das Attribut %3 ist kein UTF-8-Text</translation>
    </message>
    <message>
        <source>row %1 of %2 lacks the required attribute %3</source>
        <translation>Zeile %1 von %2 fehlt das erforderliche Attribut %3</translation>
    </message>
    <message>
        <source>%1 holds more than %2 rows</source>
        <translation>%1 enthält mehr als %2 Zeilen</translation>
    </message>
    <message>
        <source>%1: line %2: %3</source>
        <translation>%1: Zeile %2: %3</translation>
    </message>
    <message>
        <source>the section %1 is missing</source>
        <translation>der Abschnitt %1 fehlt</translation>
    </message>
    <message>
        <source>%1: row %2 of %3 holds data but has an empty %4, which ends the table: the row would be lost</source>
        <translation>%1: Zeile %2 von %3 enthält Daten, hat aber ein leeres Attribut %4, das die Tabelle beendet: Die Zeile ginge verloren</translation>
    </message>
    <message>
        <source>%1: row %2 of %3 holds data, but row %4 has an empty %5, which ends the table: the row would be lost</source>
        <translation>%1: Zeile %2 von %3 enthält Daten, aber Zeile %4 hat ein leeres Attribut %5, das die Tabelle beendet: Die Zeile ginge verloren</translation>
    </message>
    <message>
        <source>; nothing is saved</source>
        <translation>; es wird nichts gespeichert</translation>
    </message>
</context>
<context>
    <name>TFBoot</name>
    <message>
        <source>Looking for the device…</source>
        <translation>Gerät wird gesucht…</translation>
    </message>
    <message>
        <source>Ethernet_Update is running: %1 s</source>
        <translation>Ethernet_Update läuft: %1 s</translation>
    </message>
</context>
<context>
    <name>TFDizazuredoeFirmWare</name>
    <message>
        <source>Device Library: the data sheets (EDS) of the other devices on the bus, to pick their objects in the SDO client and PDO tables</source>
        <translation>Gerätebibliothek: die Datenblätter (EDS) der anderen Geräte am Bus, um ihre Objekte in den Tabellen SDO-Client und PDO auszuwählen</translation>
    </message>
    <message>
        <source>Project Check: every problem of the configuration and the map of its data array</source>
        <translation>Projektprüfung: alle Probleme der Konfiguration und die Belegung ihres Datenarrays</translation>
    </message>
    <message>
        <source>Electronic Data Sheet (*.eds)</source>
        <translation>Elektronisches Datenblatt (*.eds)</translation>
    </message>
    <message>
        <source>
The configurator starts with its default settings.</source>
        <translation>
Der Konfigurator startet mit seinen Standardeinstellungen.</translation>
    </message>
    <message>
        <source>
The settings of this session are not kept.</source>
        <translation>
Die Einstellungen dieser Sitzung bleiben nicht erhalten.</translation>
    </message>
    <message>
        <source>It is the project&apos;s own %1; choose another name.</source>
        <translation>Das ist die Projektdatei %1; bitte einen anderen Namen wählen.</translation>
    </message>
    <message>
        <source>The EDS file %1 was not written.
%2</source>
        <translation>Die EDS-Datei %1 wurde nicht geschrieben.
%2</translation>
    </message>
    <message>
        <source>The EDS file was written:
%1</source>
        <translation>Die EDS-Datei wurde geschrieben:
%1</translation>
    </message>
    <message>
        <source>Report...: the commissioning report of the configuration as a PDF file</source>
        <translation>Bericht...: der Inbetriebnahmebericht der Konfiguration als PDF-Datei</translation>
    </message>
    <message>
        <source>Report...</source>
        <translation>Bericht...</translation>
    </message>
    <message>
        <source>PDF document (*.pdf)</source>
        <translation>PDF-Dokument (*.pdf)</translation>
    </message>
    <message>
        <source>The report %1 was not written.
%2</source>
        <translation>Der Bericht %1 wurde nicht geschrieben.
%2</translation>
    </message>
    <message>
        <source>The report was written:
%1</source>
        <translation>Der Bericht wurde geschrieben:
%1</translation>
    </message>
    <message>
        <source>Writing the report...</source>
        <translation>Der Bericht wird geschrieben...</translation>
    </message>
    <message>
        <source>Virtual Gateway: the compiled images run against an MQTT broker, before the hardware exists</source>
        <translation>Virtuelles Gateway: die kompilierten Abbilder laufen gegen einen MQTT-Broker, noch bevor die Hardware da ist</translation>
    </message>
</context>
<context>
    <name>TFOpenConf</name>
    <message>
        <source>Export...</source>
        <translation>Exportieren...</translation>
    </message>
    <message>
        <source>Import...</source>
        <translation>Importieren...</translation>
    </message>
    <message>
        <source>Write the selected configuration as a zip archive</source>
        <translation>Die gewählte Konfiguration als ZIP-Archiv schreiben</translation>
    </message>
    <message>
        <source>Add a configuration from a zip archive</source>
        <translation>Eine Konfiguration aus einem ZIP-Archiv hinzufügen</translation>
    </message>
    <message>
        <source>Zip archives (*.zip)</source>
        <translation>ZIP-Archive (*.zip)</translation>
    </message>
    <message>
        <source>The configuration %1 is written to %2</source>
        <translation>Die Konfiguration %1 ist nach %2 geschrieben</translation>
    </message>
    <message>
        <source>The configuration %1 exists already. Do you want to replace it, with every file of its folder, by the one in the archive?</source>
        <translation>Die Konfiguration %1 ist bereits vorhanden. Soll sie mit allen Dateien ihres Ordners durch die aus dem Archiv ersetzt werden?</translation>
    </message>
</context>
<context>
    <name>TFParGen</name>
    <message>
        <source>Test connection</source>
        <translation>Verbindung testen</translation>
    </message>
    <message>
        <source>The field is greyed: to edit it, choose &quot;%1&quot; as %2 in %3.</source>
        <translation>Das Feld ist gesperrt: zum Bearbeiten „%1“ als %2 in %3 wählen.</translation>
    </message>
    <message>
        <source>The field is greyed: to edit it, untick &quot;%1&quot; in %2.</source>
        <translation>Das Feld ist gesperrt: zum Bearbeiten das Häkchen bei „%1“ in %2 entfernen.</translation>
    </message>
    <message>
        <source>The connection test is not available here.</source>
        <translation>Der Verbindungstest ist hier nicht verfügbar.</translation>
    </message>
    <message>
        <source>Any Files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
</context>
<context>
    <name>TFSoftOptions</name>
    <message>
        <source>No language files in %1</source>
        <translation>Keine Sprachdateien in %1</translation>
    </message>
    <message>
        <source>Checking for a newer version…</source>
        <translation>Suche nach einer neueren Version…</translation>
    </message>
</context>
<context>
    <name>TFTopicTemplate</name>
    <message>
        <source>Double-click a keyword to insert it at the cursor</source>
        <translation>Doppelklick fügt das Schlüsselwort an der Schreibmarke ein</translation>
    </message>
    <message>
        <source>The value of the row, written as its Data Type says</source>
        <translation>Der Wert der Zeile, geschrieben wie es ihr Datentyp vorgibt</translation>
    </message>
</context>
<context>
    <name>UpdateService</name>
    <message>
        <source>The device cannot be checked: %1</source>
        <translation>Das Gerät kann nicht geprüft werden: %1</translation>
    </message>
    <message>
        <source>Device not found: no echo reply from %1</source>
        <translation>Gerät nicht gefunden: keine Echo-Antwort von %1</translation>
    </message>
</context>
<context>
    <name>Updater</name>
    <message>
        <source>The updater program was not found: %1</source>
        <translation>Das Update-Programm wurde nicht gefunden: %1</translation>
    </message>
    <message>
        <source>The updater program is not executable: %1</source>
        <translation>Das Update-Programm ist nicht ausführbar: %1</translation>
    </message>
    <message>
        <source>The updater program could not be started (%1): %2</source>
        <translation>Das Update-Programm konnte nicht gestartet werden (%1): %2</translation>
    </message>
    <message>
        <source>The updater program is still running after %1; it goes on without the configurator waiting for it: %2</source>
        <translation>Das Update-Programm läuft nach %1 noch; es arbeitet weiter, ohne dass der Konfigurator darauf wartet: %2</translation>
    </message>
    <message>
        <source>The updater program crashed: %1</source>
        <translation>Das Update-Programm ist abgestürzt: %1</translation>
    </message>
    <message>
        <source>The updater program ended with exit code %1: %2</source>
        <translation>Das Update-Programm endete mit dem Exit-Code %1: %2</translation>
    </message>
</context>
<context>
    <name>VirtualGatewayWindow</name>
    <message>
        <source>no CAN bus</source>
        <translation>kein CAN-Bus</translation>
    </message>
    <message>
        <source>The TCP port of the virtual CAN bus on 127.0.0.1 (socketcand raw mode, channel can0); 0 a free port; empty: no bus</source>
        <translation>Der TCP-Port des virtuellen CAN-Busses auf 127.0.0.1 (socketcand-Raw-Modus, Kanal can0); 0 ein freier Port; leer: kein Bus</translation>
    </message>
    <message>
        <source>CAN port</source>
        <translation>CAN-Port</translation>
    </message>
    <message>
        <source>NMT state:</source>
        <translation>NMT-Zustand:</translation>
    </message>
    <message>
        <source>Start node</source>
        <translation>Knoten starten</translation>
    </message>
    <message>
        <source>Stop node</source>
        <translation>Knoten stoppen</translation>
    </message>
    <message>
        <source>Pre-operational</source>
        <translation>Pre-Operational</translation>
    </message>
    <message>
        <source>Reset node</source>
        <translation>Knoten zurücksetzen</translation>
    </message>
    <message>
        <source>Reset communication</source>
        <translation>Kommunikation zurücksetzen</translation>
    </message>
    <message>
        <source>CAN bus</source>
        <translation>CAN-Bus</translation>
    </message>
    <message>
        <source>bus on 127.0.0.1 port %1, clients: %2</source>
        <translation>Bus auf 127.0.0.1 Port %1, Clients: %2</translation>
    </message>
    <message>
        <source>Virtual Gateway</source>
        <translation>Virtuelles Gateway</translation>
    </message>
    <message>
        <source>the image&apos;s broker (HOST or HOST:PORT)</source>
        <translation>der Broker des Abbilds (HOST oder HOST:PORT)</translation>
    </message>
    <message>
        <source>the image&apos;s client ID + &quot;-virtual&quot;</source>
        <translation>die Client-ID des Abbilds + &quot;-virtual&quot;</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Starten</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Angehalten</translation>
    </message>
    <message>
        <source>Broker</source>
        <translation>Broker</translation>
    </message>
    <message>
        <source>Client ID</source>
        <translation>Client-ID</translation>
    </message>
    <message>
        <source>Row</source>
        <translation>Zeile</translation>
    </message>
    <message>
        <source>Topic</source>
        <translation>Topic</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Typ</translation>
    </message>
    <message>
        <source>Bytes of IN</source>
        <translation>IN-Bytes</translation>
    </message>
    <message>
        <source>Triggers</source>
        <translation>Auslöser</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Wert</translation>
    </message>
    <message>
        <source>IN (publish rows read it)</source>
        <translation>IN (von Publish-Zeilen gelesen)</translation>
    </message>
    <message>
        <source>OUT (subscribe rows write it)</source>
        <translation>OUT (von Subscribe-Zeilen geschrieben)</translation>
    </message>
    <message>
        <source>Publish rows</source>
        <translation>Publish-Zeilen</translation>
    </message>
    <message>
        <source>Filter the log</source>
        <translation>Protokoll filtern</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Anhalten</translation>
    </message>
    <message>
        <source>Publish now</source>
        <translation>Jetzt veröffentlichen</translation>
    </message>
    <message>
        <source>Connected to %1:%2 as %3</source>
        <translation>Verbunden mit %1:%2 als %3</translation>
    </message>
    <message>
        <source>Not connected</source>
        <translation>Nicht verbunden</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>PlannedBytesView</name>
    <message>
        <source>taken twice</source>
        <translation>doppelt belegt</translation>
    </message>
    <message>
        <source>for a ticked row</source>
        <translation>für eine angekreuzte Zeile</translation>
    </message>
    <message>
        <source>in use</source>
        <translation>belegt</translation>
    </message>
    <message>
        <source>free</source>
        <translation>frei</translation>
    </message>
    <message>
        <source>Byte %1: %2</source>
        <translation>Byte %1: %2</translation>
    </message>
    <message>
        <source>Click to start the positions here.</source>
        <translation>Klicken, um die Positionen hier beginnen zu lassen.</translation>
    </message>
</context>
</TS>
