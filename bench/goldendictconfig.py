# GoldenDict's config for the benchmarks that run it beside TarloDictionary: one dictionary
# folder, and nothing running beside the look-up. Its full-text indexing, on by default, would
# read every article in the background while keys are measured, and count in its CPU; its tray,
# scan popup and clipboard tracking would answer events of their own.
import os

NO_HUNSPELL = "<hunspell/>"


def write(home, folder, hunspell=NO_HUNSPELL):
    """Writes HOME/.goldendict/config naming FOLDER; HUNSPELL is the config's <hunspell>
    element (none enabled unless a caller names its dictionaries)."""
    os.makedirs(os.path.join(home, ".goldendict"), exist_ok=True)
    with open(os.path.join(home, ".goldendict", "config"), "w") as f:
        f.write(f"""<config>
 <paths><path recursive="0">{folder}</path></paths>
 <sounddirs/><dictionaryOrder/><inactiveDictionaries/><groups/>{hunspell}
 <websites/><mediawikis/><dictservers/><programs/><voiceEngines/>
 <forvo><enabled>0</enabled></forvo>
 <preferences>
  <enableTrayIcon>0</enableTrayIcon><startToTray>0</startToTray><checkForNewReleases>0</checkForNewReleases>
  <enableScanPopup>0</enableScanPopup><trackClipboardChanges>0</trackClipboardChanges>
  <disallowContentFromOtherSites>1</disallowContentFromOtherSites>
  <fullTextSearch><enabled>0</enabled></fullTextSearch>
 </preferences>
</config>
""")
