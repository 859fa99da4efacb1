Framework BRL.Blitz
Import Pub.Absent

a = nowhere
Print a
