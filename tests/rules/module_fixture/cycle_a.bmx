SuperStrict
Include "cycle_b.bmx"

Private
Function UsedInB:Int()
	Return 1
End Function

Function Unused:Int()
	Return 2
End Function
