#!/usr/bin/env python3
"""The data validator compares every language table with English: an untranslated id is a warning
that passes, a translation that loses a format argument, a tag, a line break or a year, or uses a
character the font cannot draw, fails."""
import json, pathlib, shutil

import validator_cases

font = pathlib.Path("/usr/share/unifont/unifont.hex")


def plant(data, edits):
    """Copies the data, then sets (or with None removes) entries of its tables; a new id goes last."""
    shutil.copytree(validator_cases.repo / "data", data)
    for lang, sid, text in edits:
        path = data / "languages" / f"{lang}.json"
        table = json.loads(path.read_text(encoding="utf-8"))
        entries = table["stringList"]
        entries[:] = [e for e in entries if e["id"] != sid or text is not None]
        for e in entries:
            if e["id"] == sid:
                e["text"] = text
                break
        else:
            if text is not None:
                entries.append({"id": sid, "text": text})
        path.write_text(json.dumps(table, ensure_ascii=False, indent=2), encoding="utf-8")


cases = [  # (what, edits, text the report must hold: None or "warning: ..." for a pass)
    ("clean data", [], None),
    ("an untranslated id", [("fr_FR", "menu_quit", None)],
     "warning: languages/fr_FR.json: 1 English id(s) untranslated: menu_quit"),
    ("a lost line break", [("fr_FR", "menu_allowanywhere_prompt", "Objets partout. Garder ?")],
     "\"menu_allowanywhere_prompt\" has line breaks 0, English has 1"),
    ("a changed format argument", [("en_US", "hint", "{0} or {1} to cancel"), ("de_DE", "hint", "{0} oder {2}")],
     "\"hint\" has arguments ['{0}', '{2}'], English has ['{0}', '{1}']"),
    ("arguments in another order", [("en_US", "hint", "{0} or {1}"), ("ja_JP", "hint", "{1}または{0}")], None),
    ("a dropped tag", [("en_US", "tagged", "<b>Bold</b> text"), ("it_IT", "tagged", "Testo")],
     "\"tagged\" has tags [], English has ['</b>', '<b>']"),
    ("another year", [("ru_RU", "album_studioapt_year", "2010")],
     "\"album_studioapt_year\" has years ['2010'], English has ['2009']"),
    ("an album year that is not the stage's", [("en_US", "album_studioapt_year", "2010")],
     "\"album_studioapt_year\" is '2010', 2_studioApt.json has m_year 2009"),
]
if font.exists():
    cases.append(("a character the font lacks", [("ko_KR", "menu_play", "\U0001F3AE")], "U+1F3AE"))

validator_cases.run("validate_translations_test", cases, plant)
