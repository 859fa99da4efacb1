' Every brl and pub module is imported: their public names are found.
a = ToolSpeed + DeepValue + OtherValue + AppTitle$
b = FromHelper + FromInclude + ExternValue
c = speeed
d = SecretSpeed + BlitzSecret
total = 1
e = totl
count :+ 1
Print a + b + c + d + e + count
