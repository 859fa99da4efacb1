Framework Pub.Tools

a = ToolSpeed + DeepValue + AppTitle$
b = OtherValue
Print a + b
' A name an import declares is not the near one below, with the module directory known.
ToolSpeeds = 2
