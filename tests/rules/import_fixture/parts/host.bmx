Framework BRL.Blitz

Global HostValue = 1
Include "piece.bmx"
