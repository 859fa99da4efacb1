SuperStrict
Include "parts/helpers.bmx"

Private
Function UsedInPart:Int()
	Return 1
End Function

Function Unused:Int()
	Return 2
End Function
Public

Function Check:Int(x:Int)
	If x < 0
		Fail("negative")
		Print "never"
	EndIf
	Return x
End Function

Function Parse:Int(s:String)
	Fail(s)
End Function

Function Total:Int()
	Note("total")
End Function
