SuperStrict

Type TRoot
	Field y:Int
End Type
