// Planted: a folder no layer lists.
