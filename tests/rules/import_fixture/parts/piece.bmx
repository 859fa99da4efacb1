' Included by host.bmx, whose names it sees.
a = HostValue + hostvalu
Print a
