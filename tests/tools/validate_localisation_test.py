#!/usr/bin/env python3
"""The data validator passes the game's language tables and font sets and fails each planted fault."""
import json, shutil

import validator_cases

repo = validator_cases.repo


def table(lang, entries):
    return ("languages", f"{lang}.json", {"stringList": [{"id": i, "text": t} for i, t in entries]})


cases = [  # (what, file to write or None to delete, text the report must hold)
    ("clean data", None, None),
    ("a repeated id", table("fr_FR", [("language", "Français"), ("a", "x"), ("a", "y")]), "occurs more than once"),
    ("an empty name", table("de_DE", [("language", " ")]), "no non-empty \"language\""),
    ("an id English lacks", table("ja_JP", [("language", "日本語"), ("extra", "x")]), "not in the English table"),
    ("a missing table", ("languages", "tr_TR.json", None), "tr_TR.json: not a language table"),
    ("a damaged table", ("languages", "it_IT.json", "{"), "it_IT.json: not a language table"),
    ("a language in no set", ("fonts", "fontSets.json", {"m_fontSet": [
        {"m_name": "x", "m_font18": "unifont16", "m_font32": "unifont16", "m_fontOutline": "unifont16",
         "m_font35": "unifont16", "m_font18alt": "unifont16", "m_languages": ["en_US"]}]}), "ko_KR is in no font set"),
    ("a font of the wrong height", ("fonts", "unifont16.json", {"font": "unifont", "pixelHeight": 20}),
     "not a font asset"),
]


def plant(data, change):
    shutil.copytree(repo / "data", data)  # the whole tree, so the other checks pass too
    if change:
        folder, name, content = change
        path = data / folder / name
        if content is None:
            path.unlink()
        else:
            path.write_text(content if isinstance(content, str) else json.dumps(content, ensure_ascii=False),
                            encoding="utf-8")


validator_cases.run("validate_localisation_test", cases, plant)
