SuperStrict
Type foo
	Field m_name:String
	Method Update()
		If x=1 Then
		else
		End If
		Try
		Catch e:Object
		End Try
		Throw "bad"
	End Method
End Type
Const lower = 1	 
