// Planted: a subfolder of the shell no layer lists.
