Framework Pub.Tools

a = ToolSpeed + DeepValue + AppTitle$
b = OtherValue
Print a + b
