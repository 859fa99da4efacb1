Framework BRL.Blitz
Import "parts/broken.bmx"

a = nowhere
Print a
