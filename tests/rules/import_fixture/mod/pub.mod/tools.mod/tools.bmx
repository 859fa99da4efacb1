Strict

Module Pub.Tools

Import BRL.Deep

Global ToolSpeed

Private
Global SecretSpeed
