// Keeps the game library non-empty while a build has no game sources yet.
