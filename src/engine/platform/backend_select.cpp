// backend selection
